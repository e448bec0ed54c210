/*
 * Describes six table attributes purely as data: each constructor hands its base class a name, an
 * ordered list of typed field numbers and one common form. Three helpers build the lists, so kinds
 * and their order are fixed there while the constructors supply the numbers. The column and row
 * versions of an attribute use the same helper and differ only in name and numbers. No method is
 * overridden; whatever is done with the lists is done by NorlaTableFieldsAttr.
 */
#include "commonVrell/textstyles/NorlaTablePatternAttributes.h"

namespace
{
using K = NorlaTableFieldKind;

// Colour, gap colour, gap overprint, gap tint, overprint, tint, type, weight.
NorlaTableFields LineStroke(uint32_t colour, uint32_t gapColour, uint32_t gapOverprint, uint32_t gapTint,
                            uint32_t overprint, uint32_t tint, uint32_t type, uint32_t weight)
{
    // All eight parameters have the same type, so the compiler cannot catch two swapped numbers;
    // position alone decides which kind a number gets.
    return {{K::Colour, colour},  {K::Colour, gapColour}, {K::Flag, gapOverprint}, {K::Real, gapTint},
            {K::Flag, overprint}, {K::Real, tint},        {K::StrokeType, type},   {K::Real, weight}};
}

// Two integers, then two groups of colour, integer, overprint and tint.
NorlaTableFields FillPattern(uint32_t first, uint32_t second, const uint32_t (&a)[4], const uint32_t (&b)[4])
{
    // The list comes to 2 + 4 + 4 = 10 fields. For TCOLFILLPTN it runs 0xB698, 0xB697, then
    // 0xB67F, 0xB681, 0xB6C4, 0xB6B2, then the second group.
    NorlaTableFields fields = {{K::Int, first}, {K::Int, second}};
    // A braced group with too many numbers does not compile, but one with too few is filled up
    // with zeros, so count them when editing.
    for (const auto* group : {&a, &b})
        fields.insert(fields.end(), {{K::Colour, (*group)[0]},
                                     {K::Int, (*group)[1]},
                                     {K::Flag, (*group)[2]},
                                     {K::Real, (*group)[3]}});
    return fields;
}

// Two integers, then two groups of colour, integer and a line stroke without its colour.
NorlaTableFields StrokePattern(uint32_t first, uint32_t second, const uint32_t (&a)[9],
                               const uint32_t (&b)[9])
{
    // This makes 2 + 9 + 9 = 20 fields. From index 2 on, a group repeats the order of LineStroke
    // after its first field, so a change to that order concerns both helpers.
    NorlaTableFields fields = {{K::Int, first}, {K::Int, second}};
    for (const auto* group : {&a, &b})
        fields.insert(fields.end(), {{K::Colour, (*group)[0]},
                                     {K::Int, (*group)[1]},
                                     {K::Colour, (*group)[2]},
                                     {K::Flag, (*group)[3]},
                                     {K::Real, (*group)[4]},
                                     {K::Flag, (*group)[5]},
                                     {K::Real, (*group)[6]},
                                     {K::StrokeType, (*group)[7]},
                                     {K::Real, (*group)[8]}});
    return fields;
}

constexpr NorlaTableForm kShared = NorlaTableForm::SharedWriters;
} // namespace

NorlaTColStrokeAttr::NorlaTColStrokeAttr(NorlaStyle* s)
    : NorlaTableFieldsAttr(s, u"TCOLSTROKE",
                           LineStroke(0xB638, 0x10428, 0x10439, 0x10417, 0xB6CB, 0xB6B9, 0xB660, 0xB637),
                           kShared)
{
}
NorlaTRowStokeAttr::NorlaTRowStokeAttr(NorlaStyle* s)
    : NorlaTableFieldsAttr(s, u"TROWSTROKE",
                           LineStroke(0xB635, 0x10427, 0x10438, 0x10416, 0xB6CA, 0xB6B8, 0xB65F, 0xB634),
                           kShared)
{
}
// In the pattern attributes each number of the second group is one above its counterpart in the
// first, as with 0xB67F and 0xB680.
NorlaTColFillPatternAttr::NorlaTColFillPatternAttr(NorlaStyle* s)
    : NorlaTableFieldsAttr(
          s, u"TCOLFILLPTN",
          FillPattern(0xB698, 0xB697, {0xB67F, 0xB681, 0xB6C4, 0xB6B2}, {0xB680, 0xB682, 0xB6C5, 0xB6B3}),
          kShared)
{
}
NorlaTRowFillPatternAttr::NorlaTRowFillPatternAttr(NorlaStyle* s)
    : NorlaTableFieldsAttr(
          s, u"TROWFILLPTN",
          FillPattern(0xB696, 0xB695, {0xB67B, 0xB67D, 0xB6C2, 0xB6B0}, {0xB67C, 0xB67E, 0xB6C3, 0xB6B1}),
          kShared)
{
}
NorlaTColStokePatternAttr::NorlaTColStokePatternAttr(NorlaStyle* s)
    : NorlaTableFieldsAttr(
          s, u"TCOLSTROKEPTN",
          StrokePattern(0xB6E5, 0xB6E4,
                        {0xB68A, 0xB68C, 0x1042F, 0x10440, 0x1041E, 0xB6C8, 0xB6B6, 0xB68E, 0xB692},
                        {0xB68B, 0xB68D, 0x10430, 0x10441, 0x1041F, 0xB6C9, 0xB6B7, 0xB68F, 0xB693}),
          kShared)
{
}
NorlaTRowStrokePatternAttr::NorlaTRowStrokePatternAttr(NorlaStyle* s)
    : NorlaTableFieldsAttr(
          s, u"TROWSTROKEPTN",
          StrokePattern(0xB6E3, 0xB6E2,
                        {0xB684, 0xB686, 0x1042D, 0x1043E, 0x1041C, 0xB6C6, 0xB6B4, 0xB688, 0xB690},
                        {0xB685, 0xB687, 0x1042E, 0x1043F, 0x1041D, 0xB6C7, 0xB6B5, 0xB689, 0xB691}),
          kShared)
{
}
