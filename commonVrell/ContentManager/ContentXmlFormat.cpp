/*
 * Defines how numbers, references, free text and special characters are spelled in content XML.
 * The functions keep no state; the two that name characters share one table, and a forced break is
 * named by first turning its kind into a character of that table.
 */
#include "commonVrell/ContentManager/ContentXmlFormat.h"

#include <fmt/format.h>
#include <fmt/xchar.h>

#include <locale>
#include <map>
#include <sstream>

namespace content_xml
{
namespace
{
const std::map<char16_t, const char16_t*> kSpecialNames = {
    {0x0000, u"TEXTCHARNULL"},
    {0x0003, u"BREAKRUNINSTYLE"},
    {0x0007, u"INDENTTOHERE"},
    {0x0008, u"RIGHTALIGNEDTAB"},
    {0x0018, u"PAGENUMBER"},
    {0x0019, u"SECTIONNAME"},
    {0x001A, u"NONROMANSPECIALGLYPH"},
    {0x00AD, u"DISCHYPHEN"},
    {0x2001, u"FLURSPACE"},
    {0x2002, u"ENSPACE"},
    {0x2003, u"EMSPACE"},
    {0x2004, u"THIRDSPACE"},
    {0x2005, u"QUARTERSPACE"},
    {0x2006, u"SIXTHSPACE"},
    {0x2007, u"FIGURESPACE"},
    {0x2008, u"PUNCTUATIONSPACE"},
    {0x2009, u"THINSPACE"},
    {0x200A, u"HAIRSPACE"},
    {0x200B, u"BREAKSPACE"},
    {0xE00B, u"BREAKCOLUMN"},
    {0xE00C, u"BREAKPAGE"},
    {0xE00D, u"BREAKFRAME"},
    {0xE00E, u"BREAKFRAME"},
    {0xE00F, u"BREAKEVENPAGE"},
};
// One below the first break character, so kind 1 gives U+E00B, BREAKCOLUMN, and kind 5 gives
// U+E00F, BREAKEVENPAGE. Kinds 3 and 4 share the name BREAKFRAME.
constexpr char16_t kBreakBase = 0xE00A;
} // namespace

std::wstring Reference(int32_t docId, host::UID uid)
{
    return fmt::format(L"{:d}_{:d}", docId, static_cast<uint32_t>(uid));
}

std::wstring EscapeColons(const std::wstring& text)
{
    // The colon separates the pieces of instruction data, so "a:b" becomes "a%3Ab".
    std::wstring escaped;
    escaped.reserve(text.size());
    for (wchar_t c : text)
        if (c == L':')
            escaped += L"%3A";
        else
            escaped += c;
    return escaped;
}

std::wstring Decimal(double value)
{
    std::wostringstream stream;
    // Keeps the decimal point and leaves out digit grouping whatever the global locale is: 1234.5
    // gives 1234.500000.
    stream.imbue(std::locale::classic());
    stream.setf(std::ios::fixed);
    stream.precision(6);
    stream << value;
    return stream.str();
}

const wchar_t* Boolean(bool value)
{
    return value ? L"true" : L"false";
}

bool IsSpecialCharacter(char16_t c)
{
    return c < 0x20 || c == 0x00AD || (c >= 0x2001 && c <= 0x200B) || (c >= 0xE00B && c <= 0xE00F) ||
           c == 0xFEFF || c == 0xFFFC;
}

bool StaysInText(char16_t c)
{
    return c == 0x09 || c == 0x0A || c == 0x0D;
}

const char16_t* SpecialCharacterName(char16_t c)
{
    // Some special characters, such as U+0004 and U+FEFF, have no entry and get the fallback name.
    const auto found = kSpecialNames.find(c);
    return found == kSpecialNames.end() ? u"UNKNOWNCHAR" : found->second;
}

const char16_t* ForcedBreakName(int kind)
{
    if (kind < 1 || kind > 5)
        return nullptr;
    return SpecialCharacterName(static_cast<char16_t>(kBreakBase + kind));
}
} // namespace content_xml
