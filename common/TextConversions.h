#pragma once
// Conversions at the seams between the program's wide text (UTF-32 in wchar_t),
// UTF-8 (files, settings, wire) and UTF-16 (serializers, the XML library).

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// UTF-8 <-> wide. WideToUtf8 fails with utf8::invalid_code_point ("Invalid code point")
// on a surrogate or a value above U+10FFFF; Utf8ToWide replaces invalid input by U+FFFD.
std::string WideToUtf8(const wchar_t* text, std::size_t length);
std::string WideToUtf8(std::wstring_view text);
std::wstring Utf8ToWide(const char* text, std::size_t length);
std::wstring Utf8ToWide(std::string_view text);

// The file-system's code conversion: fails with std::runtime_error("locale not supported").
std::string WideToUtf8String(const std::wstring& text);
std::filesystem::path WideToPath(const std::wstring& text);
std::wstring PathToWide(const std::filesystem::path& path);
// Appends a component by the platform's rules: an absolute component replaces the path.
std::filesystem::path AppendWide(const std::filesystem::path& base, const std::wstring& component);

// UTF-16 <-> wide through iconv, one converter and one buffer per thread and direction.
enum Utf16Status : int
{
    kUtf16Empty = 0,
    kUtf16Ok = 1,
    kUtf16Failed = 2,
};

struct Utf16ConversionResult
{
    int status = kUtf16Empty;
    // Valid until the calling thread's next conversion in the same direction.
    const char16_t* units = nullptr;
    std::size_t count = 0;
};

Utf16ConversionResult WideToUtf16(const wchar_t* text, std::size_t length);
// A surrogate that is not half of a pair reads as U+FFFD; empty when there is no converter.
std::wstring Utf16ToWide(const char16_t* units, std::size_t count);

// Numbers through a named locale (callers pass "C"); failures throw std::bad_cast.
std::wstring IntToWide(int32_t value, const char* localeName);
int32_t WideToInt(const std::wstring& text, const char* localeName);
int64_t LexicalCastWideToLong(const std::wstring& text, const char* localeName);

std::vector<std::wstring> SplitWideByChars(const std::wstring& text, const wchar_t* separators,
                                           std::size_t separatorCount, bool dropEmpty);
void ReplaceAll(std::wstring& text, const wchar_t* find, std::size_t findLength, const wchar_t* replacement,
                std::size_t replacementLength);
std::wstring NewUuidString();
int32_t PercentHundredths(double part, double whole);
// Throws std::runtime_error("stream decode failure") on text that is not a 16-bit hex number.
uint8_t HexTextToByte(const std::string& text);
