/*
 * Converts text between wide strings, UTF-8, UTF-16 and paths, and also parses, formats, splits
 * and replaces text. A wide string holds one code point per element, in 4 bytes. UTF-8 goes
 * through the utf8 library, UTF-16 through one iconv converter per thread and direction, whose
 * buffer is reused from call to call. Failures are reported differently: number parsing and path
 * conversion throw, WideToUtf16 returns a status and Utf16ToWide an empty string.
 */
#include "common/TextConversions.h"
#include "common/LocaleNumbers.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <iconv.h>
#include <locale>
#include <random>
#include <sstream>
#include <stdexcept>
#include <typeinfo>

#include <utf8.h>

namespace
{
// A negative wchar_t cast to uint32_t becomes a huge value, which the first test refuses.
bool IsScalarValue(uint32_t cp)
{
    return cp <= 0x10FFFF && (cp < 0xD800 || cp > 0xDFFF);
}

// One iconv descriptor and output buffer per thread and direction.
class ThreadConverter
{
public:
    ThreadConverter(const char* to, const char* from) : to_(to), from_(from) {}
    ~ThreadConverter()
    {
        if (opened_ && descriptor_ != reinterpret_cast<iconv_t>(-1))
            iconv_close(descriptor_);
    }
    ThreadConverter(const ThreadConverter&) = delete;
    ThreadConverter& operator=(const ThreadConverter&) = delete;

    // Converts `bytes` input bytes; returns false on an invalid descriptor or input.
    bool Convert(const void* input, std::size_t bytes, std::size_t bytesPerInputUnitOut)
    {
        // A failed open is remembered too, so later calls return false without trying again.
        if (!opened_)
        {
            descriptor_ = iconv_open(to_, from_);
            opened_ = true;
        }
        if (descriptor_ == reinterpret_cast<iconv_t>(-1))
            return false;
        // Puts the descriptor back in its initial state, so a conversion that stopped midway
        // cannot affect this one.
        iconv(descriptor_, nullptr, nullptr, nullptr, nullptr);

        // iconv takes a non-const input pointer, so it works on a copy.
        scratch_.assign(static_cast<const char*>(input), static_cast<const char*>(input) + bytes);
        std::size_t unitSize = std::strcmp(from_, "UTF-32LE") == 0 ? 4 : 2;
        output_.clear();
        // A first guess: 200 wide characters are 800 bytes and get 800 / 4 * 2 = 400. Characters
        // that need surrogate pairs take twice that, and the loop then enlarges the buffer.
        output_.resize(std::max<std::size_t>(bytes / unitSize * bytesPerInputUnitOut, 256));

        char* in = scratch_.data();
        std::size_t inLeft = scratch_.size();
        std::size_t produced = 0;
        while (inLeft > 0)
        {
            // Worked out anew on each turn, because resize may move the buffer.
            char* out = output_.data() + produced;
            std::size_t outLeft = output_.size() - produced;
            std::size_t before = outLeft;
            std::size_t rc = iconv(descriptor_, &in, &inLeft, &out, &outLeft);
            produced += before - outLeft;
            if (rc != static_cast<std::size_t>(-1))
                break;
            // Only a full buffer is worth another turn, which resumes where in and inLeft stand.
            // Malformed or cut input discards the output made so far.
            if (errno != E2BIG)
            {
                output_.clear();
                return false;
            }
            output_.resize(std::max<std::size_t>(output_.size() * 2, 256));
        }
        output_.resize(produced);
        return true;
    }

    const std::vector<char>& Output() const { return output_; }

private:
    const char* to_;
    const char* from_;
    bool opened_ = false;
    iconv_t descriptor_ = reinterpret_cast<iconv_t>(-1);
    std::vector<char> scratch_;
    std::vector<char> output_;
};

ThreadConverter& WideToUtf16Converter()
{
    // Naming the byte order keeps iconv from writing a byte order mark.
    thread_local ThreadConverter converter("UTF-16LE", "UTF-32LE");
    return converter;
}

ThreadConverter& Utf16ToWideConverter()
{
    thread_local ThreadConverter converter("UTF-32LE", "UTF-16LE");
    return converter;
}

bool IsHighSurrogate(char16_t unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool IsLowSurrogate(char16_t unit)
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// The units with each surrogate that is not half of a pair replaced by U+FFFD, as the UTF-8
// reader replaces each ill-formed sequence: one damaged unit costs one character, not the text.
std::u16string PairedOnly(const char16_t* units, std::size_t count)
{
    std::u16string paired(units, count);
    for (std::size_t i = 0; i < count; ++i)
    {
        // Steps over the low half, which the next turn would otherwise take for a lone one. D83D
        // DE00 stays as it is, while DE00 D83D becomes two U+FFFD.
        if (IsHighSurrogate(paired[i]) && i + 1 < count && IsLowSurrogate(paired[i + 1]))
            ++i;
        else if (IsHighSurrogate(paired[i]) || IsLowSurrogate(paired[i]))
            paired[i] = 0xFFFD;
    }
    return paired;
}

// The whole text must be one number: " 12 " gives 12, while "12x", an empty text or a value
// outside T's range throws std::bad_cast. An unknown locale name throws std::runtime_error.
template <class T>
T ReadNumber(const std::wstring& text, const char* localeName)
{
    std::wistringstream stream(text);
    stream.imbue(std::locale(localeName));
    T value{};
    stream >> value;
    if (stream.fail())
        throw std::bad_cast();
    stream >> std::ws;
    if (!stream.eof())
        throw std::bad_cast();
    return value;
}
} // namespace

// An element that is no valid code point raises the utf8 library's own exception.
std::string WideToUtf8(const wchar_t* text, std::size_t length)
{
    std::string result;
    result.reserve(length * 3);
    utf8::utf32to8(text, text + length, std::back_inserter(result));
    return result;
}

std::string WideToUtf8(std::wstring_view text)
{
    return WideToUtf8(text.data(), text.size());
}

std::wstring Utf8ToWide(const char* text, std::size_t length)
{
    std::string valid;
    valid.reserve(length);
    utf8::replace_invalid(text, text + length, std::back_inserter(valid), 0xFFFD);
    std::wstring result;
    result.reserve(valid.size());
    // The unchecked conversion relies on the repair above having left well-formed UTF-8.
    utf8::unchecked::utf8to32(valid.begin(), valid.end(), std::back_inserter(result));
    return result;
}

std::wstring Utf8ToWide(std::string_view text)
{
    return Utf8ToWide(text.data(), text.size());
}

// Tests the elements first, so that bad text fails with std::runtime_error instead of the utf8
// library's exception.
std::string WideToUtf8String(const std::wstring& text)
{
    for (wchar_t c : text)
        if (!IsScalarValue(static_cast<uint32_t>(c)))
            throw std::runtime_error("locale not supported");
    return WideToUtf8(text);
}

std::filesystem::path WideToPath(const std::wstring& text)
{
    return std::filesystem::path(WideToUtf8String(text));
}

// Refuses a name that is not UTF-8 instead of substituting U+FFFD as Utf8ToWide does, because the
// altered text would no longer lead to the same file.
std::wstring PathToWide(const std::filesystem::path& path)
{
    const std::string& native = path.native();
    if (!utf8::is_valid(native.begin(), native.end()))
        throw std::runtime_error("locale not supported");
    return Utf8ToWide(native);
}

// An absolute component replaces the base, as operator/ of std::filesystem::path defines.
std::filesystem::path AppendWide(const std::filesystem::path& base, const std::wstring& component)
{
    return base / WideToPath(component);
}

// The units lie in this thread's converter buffer, which the next call on the same thread
// overwrites, so copy them if they must last. Null or empty input returns the result with its
// defaults.
Utf16ConversionResult WideToUtf16(const wchar_t* text, std::size_t length)
{
    Utf16ConversionResult result;
    if (text == nullptr || length == 0)
        return result;
    ThreadConverter& converter = WideToUtf16Converter();
    if (!converter.Convert(text, length * sizeof(wchar_t), 2))
    {
        result.status = kUtf16Failed;
        return result;
    }
    result.status = kUtf16Ok;
    result.units = reinterpret_cast<const char16_t*>(converter.Output().data());
    result.count = converter.Output().size() / 2;
    return result;
}

std::wstring Utf16ToWide(const char16_t* units, std::size_t count)
{
    if (units == nullptr || count == 0)
        return {};
    // Text without surrogates is its own wide form, unit by unit.
    if (std::none_of(units, units + count, [](char16_t unit) { return unit >= 0xD800 && unit < 0xE000; }))
        return std::wstring(units, units + count);
    const std::u16string paired = PairedOnly(units, count);
    ThreadConverter& converter = Utf16ToWideConverter();
    if (!converter.Convert(paired.data(), count * 2, 4))
        return {};
    const auto& out = converter.Output();
    std::wstring result(out.size() / 4, L'\0');
    std::memcpy(result.data(), out.data(), result.size() * 4);
    return result;
}

std::wstring IntToWide(int32_t value, const char* localeName)
{
    std::wostringstream stream;
    stream.imbue(std::locale(localeName));
    stream << value;
    if (stream.fail())
        throw std::bad_cast();
    return stream.str();
}

int32_t WideToInt(const std::wstring& text, const char* localeName)
{
    return ReadNumber<int32_t>(text, localeName);
}

int64_t LexicalCastWideToLong(const std::wstring& text, const char* localeName)
{
    return ReadNumber<int64_t>(text, localeName);
}

double ParseDoubleWithLocale(const std::wstring& text, const char* localeName)
{
    return ReadNumber<double>(text, localeName);
}

// 1.5 gives "1.500000" in the "C" locale; other locales may use their own decimal mark and digit
// grouping.
std::wstring FormatDoubleFixedWithLocale(double value, const char* localeName)
{
    std::wostringstream stream;
    stream.imbue(std::locale(localeName));
    stream.setf(std::ios::fixed, std::ios::floatfield);
    stream.precision(6);
    stream << value;
    return stream.str();
}

// "a,,b" split at "," gives "a", "" and "b", or just "a" and "b" with dropEmpty. An empty text
// gives one empty token, or none with dropEmpty.
std::vector<std::wstring> SplitWideByChars(const std::wstring& text, const wchar_t* separators,
                                           std::size_t separatorCount, bool dropEmpty)
{
    std::vector<std::wstring> tokens;
    std::wstring_view seps(separators, separatorCount);
    std::size_t start = 0;
    for (;;)
    {
        std::size_t end = text.find_first_of(seps, start);
        std::wstring token = text.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start);
        if (!dropEmpty || !token.empty())
            tokens.push_back(std::move(token));
        if (end == std::wstring::npos)
            break;
        start = end + 1;
    }
    return tokens;
}

void ReplaceAll(std::wstring& text, const wchar_t* find, std::size_t findLength, const wchar_t* replacement,
                std::size_t replacementLength)
{
    // An empty search text would match at every position without end.
    if (findLength == 0)
        return;
    std::wstring_view what(find, findLength);
    std::size_t pos = 0;
    while ((pos = text.find(what, pos)) != std::wstring::npos)
    {
        text.replace(pos, findLength, replacement, replacementLength);
        // Moves past the inserted text, so replacing "a" with "aa" ends instead of matching its
        // own output.
        pos += replacementLength;
    }
}

std::wstring NewUuidString()
{
    // One engine per thread, seeded on the thread's first call, needs no lock.
    static thread_local std::mt19937_64 engine{std::random_device{}()};
    uint8_t bytes[16];
    for (int i = 0; i < 16; i += 8)
    {
        uint64_t r = engine();
        std::memcpy(bytes + i, &r, 8);
    }
    // The masks keep the random low bits: 0xA7 becomes 0x47 here, and 0xF3 becomes 0xB3 in byte 8.
    bytes[6] = static_cast<uint8_t>((bytes[6] & 0x0F) | 0x40); // version 4
    bytes[8] = static_cast<uint8_t>((bytes[8] & 0x3F) | 0x80); // RFC 4122 variant
    static const wchar_t digits[] = L"0123456789abcdef";
    std::wstring text;
    text.reserve(36);
    for (int i = 0; i < 16; ++i)
    {
        text += digits[bytes[i] >> 4];
        text += digits[bytes[i] & 0x0F];
        // Hyphens after 4, 6, 8 and 10 bytes give groups of 8-4-4-4-12 digits, 36 characters in
        // all.
        if (i == 3 || i == 5 || i == 7 || i == 9)
            text += L'-';
    }
    return text;
}

// The percentage in hundredths, rounded to the nearest: 1 of 3 gives 3333, that is 33.33 %.
int32_t PercentHundredths(double part, double whole)
{
    double x = part * 100.0 / whole * 100.0;
    return static_cast<int32_t>(std::lround(x));
}

// "1F" gives 31, and "1FF" keeps its low byte, 255. "8000" does not fit int16_t and throws.
uint8_t HexTextToByte(const std::string& text)
{
    if (text.empty())
        return 0;
    std::istringstream stream(text);
    // Read as int16_t because a stream would take a uint8_t as a single character, not as a
    // number.
    int16_t value = 0;
    stream >> std::hex >> value;
    if (stream.fail())
        throw std::runtime_error("stream decode failure");
    return static_cast<uint8_t>(static_cast<uint16_t>(value) & 0xFF);
}
