/*
 * Turns a paragraph's list settings into one colon-separated text and back into host attributes.
 * Export reads the list type, lets one of the two writers gather the fields and leaves the output
 * to the base class. On the way in, SetValueIfNamed takes the text, and AddToAttributeList splits
 * it and passes the pieces to the matching reader. Writers and readers rely on one field order, so
 * a field moved in one must move in the other. The readers also accept a shorter layout without
 * alignment and names.
 */
#include "commonVrell/textstyles/NorlaPBNAttr.h"

#include "commonVrell/textstyles/NorlaTextValues.h"

#include "host/text/AttributeDefaults.h"
#include "host/text/TextFonts.h"
#include "host/text/TextStyles.h"
#include "soap/session/TarvoLoginData.h"

#include <array>

namespace
{
using host::AttributeValue;
using namespace norla::values;

constexpr uint32_t kListType = 0x1A401;
// Holds a list of two integers: the index into kBulletKinds, then the code.
constexpr uint32_t kBulletCharacter = 0x1A406;
constexpr uint32_t kBulletStyle = 0x1A41F;
constexpr uint32_t kBulletFontStyle = 0x1A414;
constexpr uint32_t kBulletFont = 0x1A413;
constexpr uint32_t kBulletText = 0x1A424;
constexpr uint32_t kLevel = 0x1A418;
constexpr uint32_t kFormat = 0x1A40B;
constexpr uint32_t kPattern = 0x1A423;
constexpr uint32_t kNumberStyle = 0x1A420;
constexpr uint32_t kFirstSwitch = 0x1A419;
constexpr uint32_t kSetting = 0x1A407;
constexpr uint32_t kSecondSwitch = 0x1A41D;
constexpr uint32_t kListStyleFlag = 0x1A41E;

struct FormatKeyword
{
    uint32_t format;
    const wchar_t* keyword;
};

// The keyword is written beside the number and skipped on reading; the number alone decides the
// format. If a keyword is changed here, texts written with the old one no longer have it skipped,
// and their later fields shift by one.
constexpr std::array<FormatKeyword, 11> kFormats = {{
    {0x1A472, L"K"},
    {0x1A473, L"DZ"},
    {0x1A474, L"TZ"},
    {0x1A475, L"KM"},
    {0x1A476, L"KT"},
    {0x1A477, L"A"},
    {0x1A478, L"RU"},
    {0x1A479, L"RL"},
    {0x1A47A, L"LU"},
    {0x1A47B, L"LL"},
    {0x1A497, L"SZ"},
}};
constexpr std::array<const wchar_t*, 3> kAlignments = {L"L", L"C", L"R"};
// The position is the kind number: U is 0, F is 1, G is 2. ApplyBulletFields spells out the same
// numbers, so both must change together.
constexpr std::array<const wchar_t*, 3> kBulletKinds = {L"U", L"F", L"G"};

// Gives nullptr for a format outside the table; WriteNumberingFields then writes an empty keyword,
// and ApplyNumberingFields skips nothing.
const wchar_t* KeywordOf(uint32_t format)
{
    for (const FormatKeyword& entry : kFormats)
        if (entry.format == format)
            return entry.keyword;
    return nullptr;
}

bool IsAlignment(const std::wstring& text)
{
    return text == kAlignments[0] || text == kAlignments[1] || text == kAlignments[2];
}

// Brings its own colon, so an alignment outside the table leaves no field at all instead of an
// empty one: 1 gives "C:", 3 gives nothing. That is why the readers test for the field with
// IsAlignment.
std::wstring AlignmentField(const AttributeValue& value)
{
    const auto alignment = static_cast<size_t>(AsNumber(value));
    return alignment < kAlignments.size() ? std::wstring(kAlignments[alignment]) + L":" : std::wstring();
}

// A text shorter than the prefix does not match, and an empty prefix matches every text.
bool StartsWith(const std::wstring& text, const std::wstring& prefix)
{
    return text.compare(0, prefix.size(), prefix) == 0;
}

// Fields read one after the other; past the end every read gives the empty text.
class FieldReader
{
public:
    // Keeps a reference to the vector, which must outlive the reader.
    FieldReader(const std::vector<std::wstring>& fields, size_t at) : fields_(fields), at_(at) {}
    bool HasMore() const { return at_ < fields_.size(); }
    const std::wstring& Peek(size_t ahead = 0) const
    {
        // Static, so that the returned reference stays valid after the call.
        static const std::wstring none;
        return at_ + ahead < fields_.size() ? fields_[at_ + ahead] : none;
    }
    const std::wstring& Next()
    {
        const std::wstring& field = Peek();
        // Moves on past the end too, where HasMore stays false. The returned reference points into
        // the vector or at the static empty text, so later reads do not change it.
        ++at_;
        return field;
    }
    // A UID field, -1 for none; in the writers' layout a name follows every other UID.
    void ReadUid(host::AttributeList& list, uint32_t attributeClass, bool nameFollows)
    {
        const int64_t uid = ParseInt(Next());
        // Leaves the attribute unset for -1 and skips no name, since none is expected after it.
        if (uid == -1)
            return;
        list[attributeClass] = AttributeValue::Uid(static_cast<host::UID>(uid));
        if (nameFollows)
            Next();
    }

private:
    const std::vector<std::wstring>& fields_;
    size_t at_;
};

// Lets the numbering reader tell a style's name from the switch that comes after the style.
bool IsSwitch(const std::wstring& text)
{
    return text == L"ON" || text == L"OFF";
}

// The result is shared through found across the recursion: once a nested call sets it, the outer
// loops stop at their next child. A style with the right prefix but another level does not end the
// search.
void FindListStyleIn(const host::Document& doc, host::UID group, const std::wstring& prefix, int level,
                     host::UID& found)
{
    for (host::UID child : host::TextStyles::GetChildren(doc, group))
    {
        if (found != host::kInvalidUID)
            return;
        if (host::TextStyles::IsGroup(doc, child))
            FindListStyleIn(doc, child, prefix, level, found);
        else if (StartsWith(host::TextStyles::GetName(doc, child), prefix))
        {
            const auto attributes = host::TextStyles::GetAttributes(doc, child);
            const auto it = attributes.find(kLevel);
            const int styleLevel = it != attributes.end() ? static_cast<int>(AsNumber(it->second)) : 1;
            if (styleLevel == level)
                found = child;
        }
    }
}
} // namespace

host::UID FindListParagraphStyle(const host::Document& doc, const std::wstring& prefix, int level)
{
    host::UID found = host::kInvalidUID;
    const host::UID root = host::TextStyles::GetRootGroup(doc, host::StyleKind::Paragraph);
    if (root != host::kInvalidUID)
        FindListStyleIn(doc, root, prefix, level, found);
    return found;
}

NorlaPBNAttr::NorlaPBNAttr(NorlaStyle* style) : NorlaAttributes(style, u"PBN") {}

// A missing list type, or one other than 0, 1 and 2, leaves the text empty. When a writer fails,
// the bare "B:" or "N:" is used, so the kind of list is kept without its details.
bool NorlaPBNAttr::Export(uint32_t textIndex, xercesc::DOMDocument* document, xercesc::DOMNode* parent)
{
    currentValue_.clear();
    if (const auto type = ValueAt(kListType, textIndex))
    {
        const auto listType = static_cast<int>(AsNumber(*type));
        if (listType == 0)
            currentValue_ = L"none";
        else if (listType == 1)
            currentValue_ = L"B:" + WriteBulletFields(textIndex).value_or(L"");
        else if (listType == 2)
            currentValue_ = L"N:" + WriteNumberingFields(textIndex).value_or(L"");
    }
    return NorlaAttributes::Export(textIndex, document, parent);
}

// Every attribute asked for must be present, or no fields are written. Alignment 0, kind 0, code
// 8226, no style, font style Bold, no font and bullet text x give "L:U:8226:-1::Bold:-1::x".
std::optional<std::wstring> NorlaPBNAttr::WriteBulletFields(uint32_t textIndex) const
{
    const NorlaHostObject& text = GetHostObject();
    const auto alignment = ValueAt(host::textclass::kBulletAlignment, textIndex);
    const auto character = ValueAt(kBulletCharacter, textIndex);
    const auto style = ValueAt(kBulletStyle, textIndex);
    const auto fontStyle = ValueAt(kBulletFontStyle, textIndex);
    const auto font = ValueAt(kBulletFont, textIndex);
    const auto bulletText = ValueAt(kBulletText, textIndex);
    if (!text || !alignment || !character || !style || !fontStyle || !font || !bulletText)
        return std::nullopt;
    const host::Document& doc = text->GetDocument();
    std::wstring fields = AlignmentField(*alignment);
    const auto& kindAndCode = character->AsList();
    const auto kind = static_cast<size_t>(kindAndCode.at(0).AsInt64());
    if (kind < kBulletKinds.size())
        fields += std::wstring(kBulletKinds[kind]) + L":" + FormatInt(kindAndCode.at(1).AsInt64()) + L":";
    // No style is a valid state, written as -1 with an empty name. A UID that is set but names no
    // style makes the whole writer fail; the font below follows the same rule.
    if (style->AsUID() == host::kInvalidUID)
        fields += L"-1::";
    else if (host::TextStyles::IsStyle(doc, style->AsUID()))
        fields += FormatInt(style->AsUID()) + L":" + host::TextStyles::GetName(doc, style->AsUID()) + L":";
    else
        return std::nullopt;
    fields += fontStyle->AsText() + L":";
    if (font->AsUID() == host::kInvalidUID)
        fields += L"-1::";
    else if (host::DocumentFonts::IsFamily(doc, font->AsUID()))
        fields +=
            FormatInt(font->AsUID()) + L":" + host::DocumentFonts::GetFamilyName(doc, font->AsUID()) + L":";
    else
        return std::nullopt;
    return fields + bulletText->AsText();
}

// Fails as a whole like the bullet writer. Level 2 with format 0x1A473 starts the text with
// "2:107635:DZ:"; the pattern, alignment, number style, switches and setting follow.
std::optional<std::wstring> NorlaPBNAttr::WriteNumberingFields(uint32_t textIndex) const
{
    const NorlaHostObject& text = GetHostObject();
    const auto level = ValueAt(kLevel, textIndex);
    const auto format = ValueAt(kFormat, textIndex);
    const auto pattern = ValueAt(kPattern, textIndex);
    const auto alignment = ValueAt(host::textclass::kNumberAlignment, textIndex);
    const auto style = ValueAt(kNumberStyle, textIndex);
    const auto first = ValueAt(kFirstSwitch, textIndex);
    const auto setting = ValueAt(kSetting, textIndex);
    const auto second = ValueAt(kSecondSwitch, textIndex);
    const auto listStyle = ValueAt(kListStyleFlag, textIndex);
    if (!text || !level || !format || !pattern || !alignment || !style || !first || !setting || !second)
        return std::nullopt;
    const host::Document& doc = text->GetDocument();
    std::wstring fields = FormatInt(static_cast<int64_t>(AsNumber(*level))) + L":";
    const auto formatNumber = static_cast<uint32_t>(format->AsInt64());
    const wchar_t* keyword = KeywordOf(formatNumber);
    fields += FormatInt(formatNumber) + L":" + (keyword != nullptr ? keyword : L"") + L":";
    fields += pattern->AsText() + L":" + AlignmentField(*alignment);
    if (style->AsUID() == host::kInvalidUID)
        fields += L"-1::";
    else if (host::TextStyles::IsStyle(doc, style->AsUID()))
        fields += FormatInt(style->AsUID()) + L":" + host::TextStyles::GetName(doc, style->AsUID()) + L":";
    else
        return std::nullopt;
    fields += std::wstring(first->AsBool() ? L"ON" : L"OFF") + L":" +
              FormatInt(static_cast<int64_t>(AsNumber(*setting))) + L":" +
              (second->AsBool() ? L"ON" : L"OFF") + L":";
    // The marker comes from the style applied to the paragraph, so a paragraph without a valid
    // style yields no fields at all. The flag in listStyle only has to be present; its value is
    // not written.
    const host::UID paragraphStyle = text->GetScanner().GetParagraphStyle(static_cast<int>(textIndex));
    if (!listStyle || !host::TextStyles::IsStyle(doc, paragraphStyle))
        return std::nullopt;
    const std::wstring styleName = host::TextStyles::GetName(doc, paragraphStyle);
    const TarvoLoginData& login = TarvoLoginData::Instance();
    // The N prefix is tested first and wins if a name begins with both prefixes.
    if (StartsWith(styleName, login.GetListStylePrefixN()))
        fields += L"N:";
    else if (StartsWith(styleName, login.GetListStylePrefixB()))
        fields += L"B:";
    else
        fields += L":";
    // The host composes no number text of its own, so the number text is empty.
    return fields + L":";
}

bool NorlaPBNAttr::SetValueIfNamed(const std::wstring& name, const std::wstring& value)
{
    return TakeIfNamed(name, value);
}

bool NorlaPBNAttr::AddToAttributeList(host::AttributeList& list)
{
    if (!pending_)
        return false;
    const auto fields = Split(heldValue_);
    // Stays 0 for "none" and for every other text whose first field is neither B nor N.
    int32_t listType = 0;
    // Collects the fields apart from the caller's list; they then replace entries of the same
    // class there and leave the others as they are.
    host::AttributeList read;
    if (!fields.empty() && fields[0] == L"B")
    {
        ApplyBulletFields(fields, read);
        listType = 1;
    }
    else if (!fields.empty() && fields[0] == L"N")
    {
        ApplyNumberingFields(fields, read);
        listType = 2;
    }
    for (auto& [attributeClass, value] : read)
        list[attributeClass] = std::move(value);
    // Set after the merge, because attributes copied from a list style may include a list type,
    // which would otherwise win.
    list[kListType] = AttributeValue::Int32(listType);
    return pending_;
}

// Each HasMore test lets a short text end early: attributes whose fields are missing stay out of
// the list. The alignment is only skipped, not applied.
void NorlaPBNAttr::ApplyBulletFields(const std::vector<std::wstring>& fields, host::AttributeList& list) const
{
    FieldReader reader(fields, 1);
    // The writers put the alignment first and a name after each UID other than -1.
    const bool writersLayout = IsAlignment(reader.Peek());
    if (writersLayout)
        reader.Next();
    if (!reader.HasMore())
        return;
    const std::wstring& kind = reader.Next();
    // Every kind other than U and F counts as 2, the number of G.
    const int32_t kindNumber = kind == L"U" ? 0 : kind == L"F" ? 1 : 2;
    const int64_t code = reader.HasMore() ? ParseInt(reader.Next()) : 0;
    list[kBulletCharacter] = AttributeValue::List(
        {AttributeValue::Int32(kindNumber), AttributeValue::Int32(static_cast<int32_t>(code))});
    if (!reader.HasMore())
        return;
    reader.ReadUid(list, kBulletStyle, writersLayout);
    if (!reader.HasMore())
        return;
    list[kBulletFontStyle] = AttributeValue::Text(reader.Next());
    if (!reader.HasMore())
        return;
    reader.ReadUid(list, kBulletFont, writersLayout);
    if (reader.HasMore())
        list[kBulletText] = AttributeValue::Text(reader.Next());
}

// Reads as far as the text goes. Keyword, alignment and style name are optional and recognised by
// their content, since nothing in the text says which layout it has. In "N:1:107635:DZ:x", DZ is
// skipped as the keyword of that format and x becomes the pattern.
void NorlaPBNAttr::ApplyNumberingFields(const std::vector<std::wstring>& fields,
                                        host::AttributeList& list) const
{
    FieldReader reader(fields, 1);
    if (!reader.HasMore())
        return;
    const int64_t level = ParseInt(reader.Next());
    list[kLevel] = AttributeValue::Int32(static_cast<int32_t>(level));
    if (!reader.HasMore())
        return;
    const auto format = static_cast<uint32_t>(ParseInt(reader.Next()));
    list[kFormat] = AttributeValue::ClassID(format);
    // A format outside the table has no keyword field.
    if (const wchar_t* keyword = KeywordOf(format); keyword != nullptr && reader.Peek() == keyword)
        reader.Next();
    if (!reader.HasMore())
        return;
    list[kPattern] = AttributeValue::Text(reader.Next());
    if (IsAlignment(reader.Peek()))
        reader.Next();
    if (!reader.HasMore())
        return;
    const int64_t style = ParseInt(reader.Next());
    // With -1 the number style stays unset and there is no name to skip. In "12:Body:ON" the look
    // one field further finds the switch, so Body is skipped; in "12:ON:3" the switch comes at
    // once and is kept.
    if (style != -1)
    {
        list[kNumberStyle] = AttributeValue::Uid(static_cast<host::UID>(style));
        // The writers' layout has the style's name after it.
        if (!IsSwitch(reader.Peek()) && IsSwitch(reader.Peek(1)))
            reader.Next();
    }
    if (!reader.HasMore())
        return;
    // Only the exact text ON is true; anything else is false.
    list[kFirstSwitch] = AttributeValue::Bool(reader.Next() == L"ON");
    if (!reader.HasMore())
        return;
    list[kSetting] = AttributeValue::Int32(static_cast<int32_t>(ParseInt(reader.Next())));
    if (!reader.HasMore())
        return;
    list[kSecondSwitch] = AttributeValue::Bool(reader.Next() == L"ON");
    // Empty when the text has ended; no prefix is chosen then, and the fields read so far stand.
    const std::wstring& marker = reader.Next();
    const TarvoLoginData& login = TarvoLoginData::Instance();
    const std::wstring prefix = marker == L"N"   ? login.GetListStylePrefixN()
                                : marker == L"B" ? login.GetListStylePrefixB()
                                                 : std::wstring();
    const host::Document* doc = GetDocument();
    // An empty prefix would match every style name, so no search is made with one.
    if (prefix.empty() || doc == nullptr)
        return;
    // Runs last, so the list style's attributes replace values just read from the text for the
    // same class. The level searched for is the one in the text; when no style has it, the values
    // read stay as they are.
    if (const host::UID listStyle = FindListParagraphStyle(*doc, prefix, static_cast<int>(level));
        listStyle != host::kInvalidUID)
        for (const auto& [attributeClass, value] : host::TextStyles::GetAttributes(*doc, listStyle))
            list[attributeClass] = value;
}
