/*
 * Translates paragraph settings of several parts between host attributes and delimited text. Keep,
 * hyphenation, justification and span settings share NorlaFieldListAttr, which walks a table of
 * host classes and kinds in both directions; rules and tab stops have code of their own. Export
 * builds currentValue_ and ends in the base export, while AddToAttributeList works on heldValue_
 * only when a value is pending. A piece is tied to its attribute by its position in the text, so
 * writer and reader must keep the same order.
 */
#include "commonVrell/textstyles/NorlaParaFieldAttributes.h"

#include "commonVrell/textstyles/NorlaSwatchHelpers.h"
#include "commonVrell/textstyles/NorlaTextValues.h"

#include "host/text/AttributeDefaults.h"

#include <array>

namespace
{
using host::AttributeValue;
using namespace norla::values;
using K = NorlaFieldKind;

// The rows are in the order of the fields in the text. Moving or inserting a row would send texts
// already written to the wrong attributes; a row added at the end leaves the earlier positions as
// they are.
const std::vector<NorlaField> kKeepFields = {
    {0x1B39, K::Int16}, {0x1B3A, K::Int16}, {0x1B3B, K::Int16},
    {0x1B38, K::Flag},  {0x1B37, K::Int32}, {0x1B40, K::Flag},
};
// The host reports the last two switches in the opposite sense of their attributes, and the
// writer turns them round again: each field is written as its attribute holds it.
const std::vector<NorlaField> kHyphenationFields = {
    {0x1B1F, K::Int32}, {0x1B23, K::Int16}, {0x1B20, K::Int16}, {0x1B21, K::Int16}, {0x1B14, K::Int16},
    {0x1B25, K::Real},  {0x1B22, K::Flag},  {0x1B68, K::Flag},  {0x1B85, K::Flag},
};
// The attributes hold fractions and the text percentages, except for the last field, a plain
// integer.
const std::vector<NorlaField> kJustificationFields = {
    {0x1B2F, K::Percent}, {0x1B2D, K::Percent}, {0x1B2E, K::Percent}, {0x1B32, K::Percent},
    {0x1B30, K::Percent}, {0x1B31, K::Percent}, {0x1B35, K::Percent}, {0x1B33, K::Percent},
    {0x1B34, K::Percent}, {0x1B1A, K::Percent}, {0x1B6B, K::Int32},
};
const std::vector<NorlaField> kSpanFields = {
    {0x1BBD, K::Int16}, {0x1BBE, K::Int16}, {0x1BC3, K::Real},
    {0x1BC4, K::Real},  {0x1BBF, K::Real},  {0x1BC0, K::Real},
};

constexpr uint32_t kTabsClass = 0x1B29;
// The index is the alignment number inside a tab stop, and kAlignOnCharacter is the index of "d".
constexpr std::array<const wchar_t*, 4> kTabAlignments = {L"l", L"c", L"r", L"d"};
constexpr int32_t kAlignOnCharacter = 3;
// The index is the width mode of the rule. NorlaPRuleAttr::AddToAttributeList spells out the same
// numbers, so a change must be made in both.
constexpr std::array<const wchar_t*, 3> kRuleWidths = {L"none", L"columnwidth", L"textwidth"};
} // namespace

NorlaFieldListAttr::NorlaFieldListAttr(NorlaStyle* style, const XMLCh* name,
                                       const std::vector<NorlaField>& fields)
    : NorlaAttributes(style, name), fields_(fields)
{
}

// AsNumber turns the value into a plain number first, so the kind alone decides the text. A
// Percent of 0.8 is written as 80, a flag of any nonzero number as 1, and integer kinds drop a
// fraction.
std::wstring NorlaFieldListAttr::WriteField(NorlaFieldKind kind, const AttributeValue& value)
{
    switch (kind)
    {
    case K::Flag:
        return AsNumber(value) != 0.0 ? L"1" : L"0";
    case K::Real:
        return FormatReal(AsNumber(value));
    case K::Percent:
        return FormatReal(AsNumber(value) * 100.0);
    case K::Int16:
    case K::Int32:
        break;
    }
    return FormatInt(static_cast<int64_t>(AsNumber(value)));
}

// Reverses WriteField and builds the value type the kind asks for: 80 as Percent becomes 0.8.
// Numbers too large for an integer kind are cut to its width. A flag is cut to 16 bits before the
// test, so 65536 reads as false.
AttributeValue NorlaFieldListAttr::ReadField(NorlaFieldKind kind, const std::wstring& text)
{
    switch (kind)
    {
    case K::Int16:
        return AttributeValue::Int16(static_cast<int16_t>(ParseInt(text)));
    case K::Int32:
        return AttributeValue::Int32(static_cast<int32_t>(ParseInt(text)));
    case K::Flag:
        return AttributeValue::Bool(static_cast<int16_t>(ParseInt(text)) != 0);
    case K::Real:
        return AttributeValue::Real(ParseReal(text));
    case K::Percent:
        break;
    }
    return AttributeValue::Real(ParseReal(text) / 100.0);
}

bool NorlaFieldListAttr::Export(uint32_t textIndex, xercesc::DOMDocument* document, xercesc::DOMNode* parent)
{
    currentValue_.clear();
    std::vector<std::wstring> texts;
    for (const NorlaField& field : fields_)
    {
        const auto value = ValueAt(field.hostClass, textIndex);
        // One missing value leaves the whole text empty, because leaving out a single field would
        // shift all fields after it.
        if (!value)
            return NorlaAttributes::Export(textIndex, document, parent);
        texts.push_back(WriteField(field.kind, *value));
    }
    currentValue_ = Join(texts);
    return NorlaAttributes::Export(textIndex, document, parent);
}

bool NorlaFieldListAttr::SetValueIfNamed(const std::wstring& name, const std::wstring& value)
{
    return TakeIfNamed(name, value);
}

bool NorlaFieldListAttr::AddToAttributeList(host::AttributeList& list)
{
    if (!pending_)
        return false;
    const auto pieces = Split(heldValue_);
    // Stops at the shorter of text and table: two pieces for the keep options set only 0x1B39 and
    // 0x1B3A, and surplus pieces are ignored.
    for (size_t i = 0; i < pieces.size() && i < fields_.size(); ++i)
        list[fields_[i].hostClass] = ReadField(fields_[i].kind, pieces[i]);
    return pending_;
}

NorlaPKOptionsAttr::NorlaPKOptionsAttr(NorlaStyle* style)
    : NorlaFieldListAttr(style, u"PKOPTIONS", kKeepFields)
{
}
NorlaPHyphenAttr::NorlaPHyphenAttr(NorlaStyle* style)
    : NorlaFieldListAttr(style, u"PHYPHEN", kHyphenationFields)
{
}
NorlaPJustifyAttr::NorlaPJustifyAttr(NorlaStyle* style)
    : NorlaFieldListAttr(style, u"PJUSTIFY", kJustificationFields)
{
}
NorlaPSpanColumnAttr::NorlaPSpanColumnAttr(NorlaStyle* style)
    : NorlaFieldListAttr(style, u"SPANCOL", kSpanFields)
{
}

// The host classes for one side of the paragraph. The position word is also the first piece of the
// text.
struct NorlaPRuleAttr::Classes
{
    const wchar_t* position;
    uint32_t on, type, width, weight, d3, d1, d2, settings;
};

const NorlaPRuleAttr::Classes& NorlaPRuleAttr::GetClasses() const
{
    static const Classes above{L"above", 0x1B5C, 0x1B71,
                               0x1B52,   0x1B4D, 0x1B4F,
                               0x1B50,   0x1B51, host::textclass::kRuleAboveSettings};
    static const Classes below{L"below", 0x1B5D, 0x1B72,
                               0x1B59,   0x1B54, 0x1B56,
                               0x1B57,   0x1B58, host::textclass::kRuleBelowSettings};
    return above_ ? above : below;
}

// Both sides use the name PRULE, so the position word in the value has to tell them apart.
NorlaPRuleAttr::NorlaPRuleAttr(NorlaStyle* style, bool above)
    : NorlaAttributes(style, u"PRULE"), above_(above)
{
}

bool NorlaPRuleAttr::Export(uint32_t textIndex, xercesc::DOMDocument* document, xercesc::DOMNode* parent)
{
    currentValue_.clear();
    const Classes& c = GetClasses();
    const auto on = ValueAt(c.on, textIndex);
    const auto type = ValueAt(c.type, textIndex);
    const auto width = ValueAt(c.width, textIndex);
    const auto weight = ValueAt(c.weight, textIndex);
    const auto d3 = ValueAt(c.d3, textIndex);
    const auto d1 = ValueAt(c.d1, textIndex);
    const auto d2 = ValueAt(c.d2, textIndex);
    const auto settings = ValueAt(c.settings, textIndex);
    // Off needs only the switch. For on, every value must be there; otherwise the text stays
    // empty.
    if (on && !on->AsBool())
        currentValue_ = std::wstring(c.position) + L":off";
    else if (on && type && width && weight && d3 && d1 && d2 && settings)
    {
        // Six entries are read by position: a number, a colour UID and a switch, then the same
        // three again.
        const auto& s = settings->AsList();
        const auto colour = [&](const AttributeValue& uid)
        {
            return uid.AsUID() == host::kInvalidUID ? std::wstring(L"auto")
                                                    : SwatchToHexColor(uid.AsUID(), GetDocument());
        };
        // The 64-bit type is written as two signed 32-bit numbers, low half first:
        // 0x0000000200000005 gives 5 and then 2.
        const auto stroke = static_cast<uint64_t>(type->AsInt64());
        const auto widthMode = static_cast<size_t>(AsNumber(*width));
        currentValue_ = Join(
            {c.position, L"on", FormatInt(static_cast<int32_t>(stroke & 0xFFFFFFFF)),
             FormatInt(static_cast<int32_t>(stroke >> 32)),
             widthMode < kRuleWidths.size() ? kRuleWidths[widthMode] : L"", FormatReal(AsNumber(*weight)),
             FormatReal(AsNumber(*d3)), FormatReal(AsNumber(*d1)), FormatReal(AsNumber(*d2)),
             FormatReal(AsNumber(s.at(0))), colour(s.at(1)), s.at(2).AsBool() ? L"1" : L"0",
             FormatReal(AsNumber(s.at(3))), colour(s.at(4)), s.at(5).AsBool() ? L"1" : L"0"});
    }
    return NorlaAttributes::Export(textIndex, document, parent);
}

// Refuses a value for the other side before looking at the name, so "below:off" is not taken by
// the object for above.
bool NorlaPRuleAttr::SetValueIfNamed(const std::wstring& name, const std::wstring& value)
{
    const auto pieces = SplitKeepingEmpty(value);
    if (pieces.empty() || pieces[0] != GetClasses().position)
        return false;
    return TakeIfNamed(name, value);
}

bool NorlaPRuleAttr::AddToAttributeList(host::AttributeList& list)
{
    if (!pending_)
        return false;
    const Classes& c = GetClasses();
    const auto pieces = Split(heldValue_);
    const bool on = pieces.size() > 1 && pieces[1] == L"on";
    list[c.on] = AttributeValue::Bool(on);
    // A rule that is off sets its switch and nothing else. A text without a second piece counts as
    // off too.
    if (!on)
        return pending_;
    const auto field = [&](size_t i) { return i < pieces.size() ? pieces[i] : std::wstring(); };
    // Unsigned on purpose: a low half written as -1 becomes 0xFFFFFFFF again, and widening it to
    // 64 bits does not overwrite the high half with sign bits.
    const auto word = [&](size_t i)
    { return i < pieces.size() ? static_cast<uint32_t>(ParseInt(pieces[i])) : 0u; };
    list[c.type] =
        AttributeValue::Int64(static_cast<int64_t>((static_cast<uint64_t>(word(3)) << 32) | word(2)));
    const std::wstring width = field(4);
    // An empty or unknown width word becomes 0, the mode of "none".
    list[c.width] = AttributeValue::Int32(width == L"columnwidth" ? 1 : width == L"textwidth" ? 2 : 0);
    // Same order as in Export, with d3 before d1 and d2; they take pieces 5 to 8, and missing ones
    // stay unset. Pieces from 9 on are not read here.
    const uint32_t reals[] = {c.weight, c.d3, c.d1, c.d2};
    for (size_t i = 0; i < 4 && 5 + i < pieces.size(); ++i)
        list[reals[i]] = AttributeValue::Real(ParseReal(pieces[5 + i]));
    return pending_;
}

NorlaPTabsAttr::NorlaPTabsAttr(NorlaStyle* style) : NorlaAttributes(style, u"PTABS") {}

// Each stop becomes alignment, position, leader and align-on character, with "|" between stops. A
// left stop at 36 and a "d" stop at 72 on a comma give "on:l:36::|d:72::,", if FormatReal writes
// whole numbers bare. No stops give "off", and a missing value an empty text.
bool NorlaPTabsAttr::Export(uint32_t textIndex, xercesc::DOMDocument* document, xercesc::DOMNode* parent)
{
    currentValue_.clear();
    if (const auto tabs = ValueAt(kTabsClass, textIndex))
    {
        std::vector<std::wstring> stops;
        for (const AttributeValue& stop : tabs->AsList())
        {
            const auto& f = stop.AsList();
            const auto alignment = static_cast<size_t>(f.at(0).AsInt64());
            std::wstring text = alignment < kTabAlignments.size() ? kTabAlignments[alignment] : L"";
            text += L":" + FormatReal(f.at(1).AsReal()) + L":" + f.at(2).AsText() + L":";
            // Written only for this alignment, because the reader turns every stop with a fourth
            // field into an align-on stop.
            if (alignment == kAlignOnCharacter)
                text += f.at(3).AsText();
            stops.push_back(text);
        }
        currentValue_ = stops.empty() ? L"off" : L"on:" + Join(stops, L'|');
    }
    return NorlaAttributes::Export(textIndex, document, parent);
}

bool NorlaPTabsAttr::SetValueIfNamed(const std::wstring& name, const std::wstring& value)
{
    return TakeIfNamed(name, value);
}

bool NorlaPTabsAttr::AddToAttributeList(host::AttributeList& list)
{
    if (!pending_)
        return false;
    std::vector<AttributeValue> stops;
    // Declared outside the loop, so a stop without a character of its own takes over the last one
    // read; before that it is a full stop.
    std::wstring alignOn = L".";
    const auto texts = Split(heldValue_, L'|');
    for (size_t s = 0; s < texts.size(); ++s)
    {
        // Read by position: a stop without leader keeps its align-on character in its place.
        auto fields = SplitKeepingEmpty(texts[s]);
        size_t at = 0;
        // Only the first stop carries the "on" in front, so its fields start one place later.
        // Without "on", as in "off", the loop ends with no stops.
        if (s == 0)
        {
            if (fields.empty() || fields[0] != L"on")
                break;
            at = 1;
        }
        const auto field = [&](size_t i) { return at + i < fields.size() ? fields[at + i] : std::wstring(); };
        // An unknown or empty alignment letter stays 0, which is "l".
        int32_t alignment = 0;
        for (size_t a = 0; a < kTabAlignments.size(); ++a)
            if (field(0) == kTabAlignments[a])
                alignment = static_cast<int32_t>(a);
        const double position = at + 1 < fields.size() ? ParseReal(field(1)) : 0.0;
        // A character in the fourth field overrides the alignment letter. Only its first character
        // is kept: "l:72::,x" becomes an align-on stop with a comma.
        if (!field(3).empty())
        {
            alignOn = field(3).substr(0, 1);
            alignment = kAlignOnCharacter;
        }
        stops.push_back(
            AttributeValue::List({AttributeValue::Int32(alignment), AttributeValue::Real(position),
                                  AttributeValue::Text(field(2)), AttributeValue::Text(alignOn)}));
    }
    // Stored even when empty, so that "off" sets a list of no stops and does not leave the
    // attribute out.
    list[kTabsClass] = AttributeValue::List(std::move(stops));
    return pending_;
}
