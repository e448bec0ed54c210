#include "host/kernel/TextFromBytes.h"

#include <cstdint>

namespace host
{
namespace
{
constexpr char32_t kReplacement = 0xFFFD;

// Reads the character at `at` into `c`, or the maximal ill-formed part there (false); `at` moves
// past what was read.
bool Next(std::string_view bytes, std::size_t& at, char32_t& c)
{
    const auto byte = [&](std::size_t i) { return static_cast<uint8_t>(bytes[i]); };
    const uint8_t lead = byte(at++);
    int extra = 0;
    uint8_t low = 0x80, high = 0xBF; // the range of the byte after the lead
    if (lead < 0x80)
        extra = 0;
    else if (lead >= 0xC2 && lead <= 0xDF)
        extra = 1;
    else if (lead >= 0xE0 && lead <= 0xEF)
    {
        extra = 2;
        low = lead == 0xE0 ? 0xA0 : 0x80;  // no overlong form
        high = lead == 0xED ? 0x9F : 0xBF; // no surrogate
    }
    else if (lead >= 0xF0 && lead <= 0xF4)
    {
        extra = 3;
        low = lead == 0xF0 ? 0x90 : 0x80;  // no overlong form
        high = lead == 0xF4 ? 0x8F : 0xBF; // nothing past U+10FFFF
    }
    else
        return false; // a continuation byte without its lead, or a lead never used
    c = extra == 0 ? lead : lead & (0x3F >> extra);
    for (int i = 0; i < extra; ++i, ++at)
    {
        if (at == bytes.size() || byte(at) < (i == 0 ? low : 0x80) || byte(at) > (i == 0 ? high : 0xBF))
            return false;
        c = (c << 6) | (byte(at) & 0x3F);
    }
    return true;
}

juce::String StringOf(const std::wstring& text)
{
    return juce::String(text.c_str());
}

// Windows-1252's characters for 0x80 to 0x9F; the bytes the code page leaves undefined (0x81,
// 0x8D, 0x8F, 0x90, 0x9D) keep their value, as Windows reads them.
constexpr char16_t kWindows1252High[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                           0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                           0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                           0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// A text file's bytes: UTF-16 after its mark; else the rest, after a UTF-8 mark, as `unmarked`
// reads it. Empty when the file cannot be read.
template <typename Unmarked>
juce::String ReadText(const juce::File& file, Unmarked unmarked)
{
    juce::MemoryBlock data;
    if (!file.loadFileAsData(data))
        return {};
    std::string_view bytes(static_cast<const char*>(data.getData()), data.getSize());
    const bool bigEndian = bytes.starts_with("\xFE\xFF");
    if (bigEndian || bytes.starts_with("\xFF\xFE"))
        return StringOf(WideFromUtf16Bytes(bytes.substr(2), bigEndian));
    if (bytes.starts_with("\xEF\xBB\xBF"))
        bytes.remove_prefix(3);
    return unmarked(bytes);
}
} // namespace

bool IsWellFormedUtf8(std::string_view bytes)
{
    char32_t c = 0;
    for (std::size_t at = 0; at < bytes.size();)
        if (!Next(bytes, at, c))
            return false;
    return true;
}

std::wstring WideFromUtf8(std::string_view bytes)
{
    std::wstring text;
    text.reserve(bytes.size());
    char32_t c = 0;
    for (std::size_t at = 0; at < bytes.size();)
        text += static_cast<wchar_t>(Next(bytes, at, c) ? c : kReplacement);
    return text;
}

juce::String StringFromUtf8(std::string_view bytes)
{
    // Checked first, JUCE's reader gives the same text at a fraction of the cost.
    if (IsWellFormedUtf8(bytes))
        return juce::String::fromUTF8(bytes.data(), static_cast<int>(bytes.size()));
    return StringOf(WideFromUtf8(bytes));
}

std::wstring WideFromUtf16(std::u16string_view units)
{
    std::wstring text;
    text.reserve(units.size());
    for (std::size_t at = 0; at < units.size(); ++at)
    {
        const char32_t unit = units[at];
        const char32_t next = at + 1 < units.size() ? units[at + 1] : 0;
        if (unit >= 0xD800 && unit <= 0xDBFF && next >= 0xDC00 && next <= 0xDFFF)
        {
            text += static_cast<wchar_t>(0x10000 + ((unit - 0xD800) << 10) + (next - 0xDC00));
            ++at;
        }
        else
            text += static_cast<wchar_t>(unit >= 0xD800 && unit <= 0xDFFF ? kReplacement : unit);
    }
    return text;
}

std::wstring WideFromUtf16Bytes(std::string_view bytes, bool bigEndian)
{
    std::u16string units;
    units.reserve(bytes.size() / 2);
    for (std::size_t at = 0; at + 1 < bytes.size(); at += 2)
    {
        const auto first = static_cast<uint8_t>(bytes[at]), second = static_cast<uint8_t>(bytes[at + 1]);
        units += static_cast<char16_t>(bigEndian ? (first << 8) | second : (second << 8) | first);
    }
    std::wstring text = WideFromUtf16(units);
    if (bytes.size() % 2 != 0)
        text += static_cast<wchar_t>(kReplacement); // a unit cut short
    return text;
}

std::wstring WideFromWindows1252(std::string_view bytes)
{
    std::wstring text;
    text.reserve(bytes.size());
    for (const char byte : bytes)
    {
        const auto value = static_cast<uint8_t>(byte);
        text += static_cast<wchar_t>(value >= 0x80 && value <= 0x9F ? kWindows1252High[value - 0x80] : value);
    }
    return text;
}

juce::String ReadTextFile(const juce::File& file)
{
    return ReadText(file, [](std::string_view bytes) { return StringFromUtf8(bytes); });
}

juce::String ReadUsersTextFile(const juce::File& file)
{
    return ReadText(
        file, [](std::string_view bytes)
        { return IsWellFormedUtf8(bytes) ? StringFromUtf8(bytes) : StringOf(WideFromWindows1252(bytes)); });
}
} // namespace host
