#pragma once
// Text saved in UTF-16, as Windows tools save it: Windows PowerShell 5's ">" and Notepad's "Unicode"
// write it little-endian after its mark.

#include <string>
#include <string_view>

// UTF-16 units as bytes in the order given, without a mark.
inline std::string Utf16Units(std::u16string_view units, bool bigEndian = false)
{
    std::string bytes;
    for (const char16_t unit : units)
    {
        const char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
        bytes += bigEndian ? high : low;
        bytes += bigEndian ? low : high;
    }
    return bytes;
}

// A file's bytes: the units after their mark.
inline std::string Utf16(std::u16string_view text, bool bigEndian = false)
{
    return (bigEndian ? "\xFE\xFF" : "\xFF\xFE") + Utf16Units(text, bigEndian);
}
