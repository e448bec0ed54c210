/*
 * Answers which value a text or table attribute class has when nothing sets it. Two maps, one for
 * text and one for tables, are each built on first use from groups that pair a value with the
 * classes sharing it, and are only read after that. A lookup copies the value out, or gives
 * nothing for a class its map does not list.
 */
#include "host/text/AttributeDefaults.h"

#include <initializer_list>
#include <map>

namespace host
{
namespace
{
using V = AttributeValue;

// One value and the classes that share it. The class list is only a view of the braces it was
// written with, so a group serves for the length of the Build call and must not be stored.
struct DefaultGroup
{
    AttributeValue value;
    std::initializer_list<uint32_t> classes;
};

// Spreads the groups out to one entry per class. emplace leaves an existing entry alone, so if two
// groups name the same class the first one counts and the later value is dropped without notice.
// To change a default, edit the group that names the class first.
std::map<uint32_t, AttributeValue> Build(std::initializer_list<DefaultGroup> groups)
{
    std::map<uint32_t, AttributeValue> table;
    for (const DefaultGroup& group : groups)
        for (uint32_t attributeClass : group.classes)
            table.emplace(attributeClass, group.value);
    return table;
}

// The map is made on the first call, once even when several threads arrive together, and is const
// afterwards, so callers may hold the reference until the program ends.
const std::map<uint32_t, AttributeValue>& TextDefaults()
{
    // The kind of value matters as much as the number. Zero appears as Real, Int16, Int32 and
    // Int64 in different groups, so moving a class to another group can change its type even when
    // the number looks the same. Some numbers are marks, not measures: -1 for leading and -9999
    // for line weight and offset have to be tested for before they are used as lengths. The six
    // values of the rule settings follow the order given beside the class constant in the header.
    static const auto table = Build({
        // Character: size, leading (-1 automatic), shift, position, capitals, switches.
        {V::Real(12.0), {0x1B03}},
        {V::Real(-1.0), {0x1B1B}},
        {V::Real(0.0), {0x1B10, 0x1B0B, 0x1B13}},
        {V::Int32(0), {0x1B3C, 0x1B11, 0x1B2A}},
        {V::Bool(true), {0x1B08}},
        {V::Bool(false), {0x1B24, 0x1B3D}},
        {V::Real(1.0), {0x1B06, 0x1B15}},
        {V::ClassID(0x3E64), {0x1B07}},
        {V::List({}), {0x42AE}},
        {V::Uid(kInvalidUID), {0x1B01, 0x1B8D, 0x1B96}},
        {V::Real(100.0), {0x1B42, 0x1B93, 0x1B90, 0x1B9C, 0x1B99}},
        // Underline and strikethrough lines: weight and offset automatic, solid, no overprint.
        {V::Real(-9999.0), {0x1B94, 0x1B91, 0x1B9E, 0x1B9A}},
        {V::Int64(0), {0x1B95, 0x1B9D}},
        {V::Bool(false), {0x1B92, 0x1B8F, 0x1B9B, 0x1B98}},
        {V::Text(L"Book"), {0x1B02}},
        // Paragraph: indents and spaces, drop caps, alignment, grid.
        {V::Real(0.0), {0x1B16, 0x1B17, 0x1B18, 0x1B65, 0x1B27, 0x1B26}},
        {V::Int16(0), {0x1B0D, 0x1B0E}},
        {V::Int32(0), {0x1B7E, 0x1B73, 0x4266}},
        {V::Bool(false), {textclass::kGridFirstLineOnly, textclass::kParagraphBorderOn}},
        {V::Uid(kInvalidUID), {textclass::kParagraphBorderColour}},
        {V::List({V::Real(0.0), V::Real(0.0), V::Real(0.0), V::Real(0.0)}),
         {textclass::kParagraphBorderWeights}},
        // Rules above and below: off, solid, text width, 1 point, no offsets.
        {V::Bool(false), {0x1B5C, 0x1B5D}},
        {V::Int64(0), {0x1B71, 0x1B72}},
        {V::Int32(0), {0x1B52, 0x1B59}},
        {V::Real(1.0), {0x1B4D, 0x1B54}},
        {V::Real(0.0), {0x1B4F, 0x1B50, 0x1B51, 0x1B56, 0x1B57, 0x1B58}},
        {V::List({V::Real(100.0), V::Uid(kInvalidUID), V::Bool(false), V::Real(100.0), V::Uid(kInvalidUID),
                  V::Bool(false)}),
         {textclass::kRuleAboveSettings, textclass::kRuleBelowSettings}},
        // Keeps, tabs, hyphenation, justification, column span.
        {V::Int16(2), {0x1B39, 0x1B3A}},
        {V::Int16(0), {0x1B3B}},
        {V::Bool(false), {0x1B38, 0x1B40}},
        {V::Int32(0), {0x1B37}},
        {V::List({}), {0x1B29}},
        {V::Int32(1), {0x1B1F}},
        {V::Int16(5), {0x1B23}},
        {V::Int16(2), {0x1B20, 0x1B21}},
        {V::Int16(3), {0x1B14}},
        {V::Real(36.0), {0x1B25}},
        {V::Bool(true), {0x1B22}},
        {V::Bool(false), {0x1B68, 0x1B85}},
        {V::Real(0.8), {0x1B2F}},
        {V::Real(1.0), {0x1B2D, 0x1B35, 0x1B33, 0x1B34}},
        {V::Real(1.33), {0x1B2E}},
        {V::Real(0.0), {0x1B32, 0x1B30, 0x1B31}},
        {V::Real(1.2), {0x1B1A}},
        {V::Int32(0), {0x1B6B}},
        {V::Int16(1), {0x1BBD, 0x1BBE}},
        {V::Real(0.0), {0x1BC3, 0x1BC4, 0x1BBF, 0x1BC0}},
        // Bullets and numbering: no list; a bullet U+2022, numbers 1, 2, 3 at level 1.
        {V::Int32(0), {0x1A401, textclass::kBulletAlignment, textclass::kNumberAlignment, 0x1A407}},
        {V::List({V::Int32(0), V::Int32(0x2022)}), {0x1A406}},
        {V::Uid(kInvalidUID), {0x1A41F, 0x1A413, 0x1A420}},
        {V::Text(L"Book"), {0x1A414}},
        {V::Text(L"\t"), {0x1A424}},
        {V::Int32(1), {0x1A418}},
        {V::ClassID(0x1A477), {0x1A40B}},
        {V::Text(L"^#.^t"), {0x1A423}},
        {V::Bool(false), {0x1A419, 0x1A41D, 0x1A41E}},
    });
    return table;
}

// Kept apart from the text map, so a class has to be looked up on the right side: 0xB62B gives
// Real 4 here and nothing from TextDefaults.
const std::map<uint32_t, AttributeValue>& TableDefaults()
{
    // Groups follow topics, so one value can come up several times; Real 100 stands under cells,
    // table borders and strokes alike. Before adding a class, check that no earlier group lists
    // it, as the first entry wins.
    static const auto table = Build({
        // Cells: insets, justification and first baseline, edge strokes, fill, diagonals,
        // priorities, properties, gradients.
        {V::Real(4.0), {0xB62B, 0xB62C, 0xB62D, 0xB62E}},
        {V::Int32(0), {0xB677, 0xB676, 0xB6FB, 0xB6FC, 0xB6F9, 0xB6FA, 0xB6E1}},
        {V::Real(0.0), {0xB678, 0xB6D2, 0xB675}},
        {V::Real(1.0), {0xB647, 0xB645, 0xB648, 0xB646, 0xB6D8}},
        {V::Int64(0), {0xB64F, 0xB64D, 0xB650, 0xB64E, 0xB6D9}},
        {V::Uid(kInvalidUID),
         {0xB64A, 0xB649, 0xB64C, 0xB64B, 0x10422, 0x10420, 0x10423, 0x10421, 0xB63D, 0xB6DA, 0x10424,
          0x10463}},
        {V::Real(100.0),
         {0xB6AA, 0xB6A8, 0xB6AB, 0xB6A9, 0x10411, 0x1040F, 0x10412, 0x10410, 0xB63E, 0xB6DB, 0x10413}},
        {V::Bool(false),
         {0xB6BC, 0xB6BA, 0xB6BD, 0xB6BB, 0x10433, 0x10431, 0x10434, 0x10432, 0xB639, 0xB6DC, 0x10435, 0xB6D7,
          0xB6D5, 0xB6D6, 0xB6DE}},
        {V::Int32(0), {0xB630}},
        {V::List({V::Real(0.0), V::Real(0.0), V::Real(0.0), V::Real(0.0), V::Real(1.0), V::Real(0.0)}),
         {0xB6CD, 0xB6CE}},
        // Table borders and spacing.
        {V::Real(1.0), {0xB653, 0xB656, 0xB659, 0xB65C}},
        {V::Int64(0), {0xB655, 0xB658, 0xB65B, 0xB65E}},
        {V::Uid(kInvalidUID), {0xB654, 0xB657, 0xB65A, 0xB65D, 0x10429, 0x1042A, 0x1042B, 0x1042C}},
        {V::Real(100.0), {0xB6AC, 0xB6AD, 0xB6AE, 0xB6AF, 0x10418, 0x10419, 0x1041A, 0x1041B}},
        {V::Bool(false), {0xB6BE, 0xB6BF, 0xB6C0, 0xB6C1, 0x1043A, 0x1043B, 0x1043C, 0x1043D}},
        {V::Real(4.0), {0xB662, 0xB663}},
        // Rows and columns.
        {V::Int32(0), {0xB69F, 0xB6A1, 0x10407}},
        {V::Real(3.0), {0xB60C}},
        {V::Real(0.0), {0xB66E}},
        {V::Real(600.0), {0xB66F}},
        {V::Real(72.0), {0xB60D}},
        {V::Real(0.0), {0xB6DF, 0xB6E0}},
        // Header and footer, table properties.
        {V::Bool(false), {0x1040A, 0x1040B, 0x10458, 0x10457, 0x10459, 0x1045A}},
        {V::Int32(0), {0x10409, 0x10408, 0xB683, 0x1040E}},
        {V::Uid(kInvalidUID), {0x10451, 0x10450, 0x10452, 0x10453, 0x10454}},
        {V::Int32(0), {0xB631}},
        // Column and row strokes, alternating fills and strokes.
        {V::Uid(kInvalidUID),
         {0xB638, 0x10428, 0xB635, 0x10427, 0xB67F, 0xB680, 0xB67B, 0xB67C, 0xB68A, 0x1042F, 0xB68B, 0x10430,
          0xB684, 0x1042D, 0xB685, 0x1042E}},
        {V::Bool(false),
         {0x10439, 0xB6CB, 0x10438, 0xB6CA, 0xB6C4, 0xB6C5, 0xB6C2, 0xB6C3, 0x10440, 0xB6C8, 0x10441, 0xB6C9,
          0x1043E, 0xB6C6, 0x1043F, 0xB6C7}},
        {V::Real(100.0),
         {0x10417, 0xB6B9, 0x10416, 0xB6B8, 0xB6B2, 0xB6B3, 0xB6B0, 0xB6B1, 0x1041E, 0xB6B6, 0x1041F, 0xB6B7,
          0x1041C, 0xB6B4, 0x1041D, 0xB6B5}},
        {V::Int64(0), {0xB660, 0xB65F, 0xB68E, 0xB68F, 0xB688, 0xB689}},
        {V::Real(1.0), {0xB637, 0xB634, 0xB692, 0xB693, 0xB690, 0xB691}},
        {V::Int32(0),
         {0xB698, 0xB697, 0xB681, 0xB682, 0xB696, 0xB695, 0xB67D, 0xB67E, 0xB6E5, 0xB6E4, 0xB68C, 0xB68D,
          0xB6E3, 0xB6E2, 0xB686, 0xB687}},
    });
    return table;
}
} // namespace

std::optional<AttributeValue> AttributeDefaults::GetTable(uint32_t attributeClass)
{
    const auto& table = TableDefaults();
    if (auto it = table.find(attributeClass); it != table.end())
        return it->second;
    // No value is not the same as a default that refers to nothing, such as Uid(kInvalidUID),
    // which is returned as a value.
    return std::nullopt;
}

// Looks in the text map alone: 0x1B03 gives Real 12, and an unlisted class leaves the choice to
// the caller.
std::optional<AttributeValue> AttributeDefaults::GetText(uint32_t attributeClass)
{
    const auto& table = TextDefaults();
    if (auto it = table.find(attributeClass); it != table.end())
        return it->second;
    return std::nullopt;
}
} // namespace host
