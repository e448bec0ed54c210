/*
 * Converts between host attribute values and the colon-separated pieces of table and cell text.
 * The writers ask a reader for each field's class and join the results of FieldText. The readers
 * cut the text into pieces, give each field as many as TokenCount says and collect the results of
 * ReadField in an attribute list, which the caller applies. FieldText, TokenCount and ReadField
 * must agree on the pieces of each kind, or the fields after it are read from the wrong place.
 */
#include "commonVrell/textstyles/NorlaTableFields.h"

#include "commonVrell/textstyles/NorlaSwatchHelpers.h"
#include "commonVrell/textstyles/NorlaTextValues.h"

#include "host/text/AttributeDefaults.h"
#include "host/text/TextStyles.h"

namespace
{
using host::AttributeValue;
using K = NorlaTableFieldKind;
using namespace norla::values;

size_t TokenCount(K kind)
{
    switch (kind)
    {
    case K::Colour:
    case K::StrokeType:
        return 2;
    case K::Gradient:
        return 6;
    default:
        return 1;
    }
}

// Cuts the number to 32 bits and writes it signed, so 0xFFFFFFFF comes out as -1.
std::wstring Signed(int64_t value)
{
    return FormatInt(static_cast<int32_t>(value));
}

std::wstring FieldText(K kind, const AttributeValue& value, const host::Document* doc)
{
    switch (kind)
    {
    case K::Real:
        return FormatReal(AsNumber(value));
    case K::Flag:
        return AsNumber(value) != 0.0 ? L"1" : L"0";
    case K::Colour:
        // The colour text goes along so that a document without this swatch UID can find a swatch
        // by its colour.
        return Signed(value.AsInt64()) + L":" + SwatchToHexColor(value.AsUID(), doc);
    case K::StrokeType:
    {
        // Unsigned, so that the shift below fills with zeros. The low word comes first:
        // 0x200000005 is written as "5:2".
        const auto stroke = static_cast<uint64_t>(value.AsInt64());
        return Signed(static_cast<int64_t>(stroke & 0xFFFFFFFF)) + L":" +
               Signed(static_cast<int64_t>(stroke >> 32));
    }
    case K::Gradient:
    {
        std::vector<std::wstring> reals;
        for (const AttributeValue& real : value.AsList())
            reals.push_back(FormatReal(real.AsReal()));
        return Join(reals);
    }
    case K::Int:
    case K::UID:
    case K::Id:
        break;
    }
    return Signed(static_cast<int64_t>(AsNumber(value)));
}

// A UID applies when it names an object of the document (0 names none and always applies).
bool NamesObject(const host::Document* doc, int64_t uid)
{
    // The sign is tested before the cast, so a negative number cannot turn into some object's UID.
    return uid == 0 || (doc != nullptr && uid > 0 && doc->Find(static_cast<host::UID>(uid)).isValid());
}

// A swatch UID that the document lacks falls back to the swatch of the colour text beside it;
// -1 keeps the default.
std::optional<AttributeValue> ColourValue(uint32_t hostClass, int64_t uid, const std::wstring& colour,
                                          const host::Document* doc)
{
    // The order of the cases matters: -1 asks for the default of this class, 0 passes unchecked,
    // and a positive UID must be a swatch. With "57:#FF0000" and no swatch 57, the first plain
    // swatch of #FF0000 is used.
    if (uid == -1)
        return host::AttributeDefaults::GetTable(hostClass);
    if (uid == 0 ||
        (doc != nullptr && uid > 0 && host::Swatches::IsSwatch(*doc, static_cast<host::UID>(uid))))
        return AttributeValue::Uid(static_cast<host::UID>(uid));
    if (doc != nullptr)
        if (const host::UID swatch = FindDocumentSwatchByColour(*doc, colour); swatch != host::kInvalidUID)
            return AttributeValue::Uid(swatch);
    // No swatch is created here. The colour is left out of the list, and the other fields still
    // apply.
    return std::nullopt;
}

uint64_t StrokeType(const std::wstring& low, const std::wstring& high)
{
    // The cast to 32 bits drops the sign extension: "-1" becomes 0xFFFFFFFF, where a 64-bit -1
    // would also overwrite the high word in the OR below. "5:2" gives 0x200000005 again.
    const auto lowWord = static_cast<uint32_t>(ParseInt(low));
    const auto highWord = static_cast<uint32_t>(ParseInt(high));
    return (static_cast<uint64_t>(highWord) << 32) | lowWord;
}

// One field from its pieces; `positional` reads flags as exactly "1".
std::optional<AttributeValue> ReadField(const NorlaTableField& field, const std::wstring* pieces,
                                        bool positional, const host::Document* doc)
{
    // An empty result means the field is left out, not that the value fails. The pieces are not
    // counted here, so the caller must have made sure that TokenCount of them exist.
    switch (field.kind)
    {
    case K::Real:
        return AttributeValue::Real(ParseReal(pieces[0]));
    case K::Int:
    case K::Id:
        return AttributeValue::Int32(static_cast<int32_t>(ParseInt(pieces[0])));
    case K::Flag:
        if (positional)
            return AttributeValue::Bool(pieces[0] == L"1");
        // Cut to 16 bits before the test: "2" is true, "0" and "65536" are false.
        return AttributeValue::Bool(static_cast<int16_t>(ParseInt(pieces[0])) != 0);
    case K::Colour:
        return ColourValue(field.hostClass, ParseInt(pieces[0]), pieces[1], doc);
    case K::StrokeType:
        return AttributeValue::Int64(static_cast<int64_t>(StrokeType(pieces[0], pieces[1])));
    case K::UID:
    {
        const int64_t uid = ParseInt(pieces[0]);
        if (!NamesObject(doc, uid))
            return std::nullopt;
        return AttributeValue::Uid(static_cast<host::UID>(uid));
    }
    case K::Gradient:
    {
        std::vector<AttributeValue> reals;
        for (int i = 0; i < 6; ++i)
            reals.push_back(AttributeValue::Real(ParseReal(pieces[i])));
        return AttributeValue::List(std::move(reals));
    }
    }
    return std::nullopt;
}
} // namespace

bool AppendTableField(const NorlaTableReader& reader, const NorlaTableField& field, const host::Document* doc,
                      std::wstring& text, bool separator)
{
    const auto value = reader(field.hostClass);
    if (!value)
        return false;
    text += FieldText(field.kind, *value, doc);
    if (separator)
        text += L':';
    return true;
}

std::optional<std::wstring> WriteAllTableFields(const NorlaTableReader& reader,
                                                const NorlaTableFields& fields, const host::Document* doc)
{
    std::wstring text;
    // The last field gets no separator. One missing field drops the text gathered so far.
    for (size_t i = 0; i < fields.size(); ++i)
        if (!AppendTableField(reader, fields[i], doc, text, i + 1 < fields.size()))
            return std::nullopt;
    return text;
}

std::wstring WriteSharedTableFields(const NorlaTableReader& reader, const NorlaTableFields& fields,
                                    const host::Document* doc)
{
    std::wstring text;
    // Written as i + 1 < size because size - 1 would wrap around for an empty list. With the
    // middle one of three fields missing, 1 and 3 give "1:3", with no gap to mark it.
    for (size_t i = 0; i + 1 < fields.size(); ++i)
        AppendTableField(reader, fields[i], doc, text, true);
    if (!fields.empty())
        AppendTableField(reader, fields.back(), doc, text, false);
    return text;
}

void SplitValueTokens(const std::wstring& value, std::deque<std::wstring>& tokens)
{
    // Appends to the deque, so tokens already in it stay in front.
    for (std::wstring& piece : Split(value))
        tokens.push_back(std::move(piece));
}

void ConsumeTableField(host::AttributeList& list, std::deque<std::wstring>& tokens,
                       const NorlaTableField& field, host::Document* doc)
{
    const size_t count = TokenCount(field.kind);
    if (tokens.empty())
        return;
    if (tokens.size() < count)
    {
        // The leftover is dropped, so that the fields after this one find no tokens and do not
        // read half of a group as their own.
        tokens.clear();
        return;
    }
    // Copied to a vector because ReadField indexes the pieces through a pointer and a deque is not
    // contiguous.
    const std::vector<std::wstring> pieces(tokens.begin(),
                                           tokens.begin() + static_cast<std::ptrdiff_t>(count));
    // Removed before the conversion, so a field that yields no value still uses up its tokens and
    // the next field starts at its own.
    tokens.erase(tokens.begin(), tokens.begin() + static_cast<std::ptrdiff_t>(count));
    if (auto value = ReadField(field, pieces.data(), false, doc))
        list[field.hostClass] = std::move(*value);
}

void ConsumeTableFields(host::AttributeList& list, std::deque<std::wstring>& tokens,
                        const NorlaTableFields& fields, host::Document* doc)
{
    for (const NorlaTableField& field : fields)
        ConsumeTableField(list, tokens, field, doc);
}

std::optional<host::AttributeList> ReadPositionalFields(const std::vector<std::wstring>& pieces, size_t first,
                                                        const NorlaTableFields& fields, host::Document* doc)
{
    // Counts pieces, not fields: the eight stroke fields need eleven, or twelve when first is 1.
    // Pieces beyond that are ignored.
    size_t needed = first;
    for (const NorlaTableField& field : fields)
        needed += TokenCount(field.kind);
    if (pieces.size() < needed)
        return std::nullopt;
    // Filled completely before the caller sees it, so a piece that throws during conversion leaves
    // the document as it was.
    host::AttributeList list;
    size_t at = first;
    for (const NorlaTableField& field : fields)
    {
        if (auto value = ReadField(field, &pieces[at], true, doc))
            list[field.hostClass] = std::move(*value);
        // Moves on even when the field gave no value, which keeps the later fields at their
        // positions.
        at += TokenCount(field.kind);
    }
    return list;
}

std::optional<host::AttributeList> ReadTableValue(const std::wstring& value, const NorlaTableFields& fields,
                                                  bool positional, host::Document* doc)
{
    if (positional)
        return ReadPositionalFields(Split(value), 0, fields, doc);
    // The token form returns a list in each case, an empty one when no field could be read.
    host::AttributeList list;
    std::deque<std::wstring> tokens;
    SplitValueTokens(value, tokens);
    ConsumeTableFields(list, tokens, fields, doc);
    return list;
}

NorlaTableFields StrokeFields(const uint32_t (&c)[8])
{
    // The braces fix the text order; the stroke type and the two colours take two pieces each,
    // which makes eleven out of eight.
    return {{K::Real, c[0]}, {K::StrokeType, c[1]}, {K::Colour, c[2]}, {K::Real, c[3]},
            {K::Flag, c[4]}, {K::Colour, c[5]},     {K::Real, c[6]},   {K::Flag, c[7]}};
}
