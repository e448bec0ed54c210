/*
 * Converts numbers and separated fields between host values and wide text. FormatReal hands whole
 * numbers to FormatInt; the two parsers try a quick read of short plain text and leave the rest to
 * the general converters, so both paths must agree on the value. AsNumber turns a typed host value
 * into the double that callers can format. Nothing is kept between calls.
 */
#include "commonVrell/textstyles/NorlaTextValues.h"

#include "common/TextConversions.h"
#include "common/XmlValueReaders.h"

#include <fmt/format.h>
#include <fmt/xchar.h>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace norla::values
{
bool IsNear(double value, double target)
{
    // The tolerance is absolute: 1e-9 is near 0, 1e-7 is not.
    return std::fabs(value - target) <= 1e-8;
}

std::wstring FormatReal(double value)
{
    // A whole number of up to ten digits is written as its digits in that format too.
    if (std::fabs(value) < 1e10 && value == std::trunc(value))
        return FormatInt(static_cast<int64_t>(value));
    // Ten significant digits: what the host writes, and enough to read the value back.
    std::wstring text = fmt::format(L"{:.10g}", value);
    return text == L"-0" ? L"0" : text;
}

std::wstring FormatInt(int64_t value)
{
    return fmt::format(L"{}", value);
}

double ParseReal(const std::wstring& text)
{
    // Refused up front, so that both paths below treat empty text and leading white space alike.
    if (text.empty() || std::iswspace(text.front()))
        throw std::bad_cast();
    // The plain forms ([-]digits[.digits], no exponent, short) read as the stream would read them.
    constexpr size_t kShort = 24;
    // One char is stored per wide character, so this bound also keeps narrow from overflowing. The
    // text -12.5 is read here, while 1e3 stops being plain at the e and goes to WideToDouble.
    if (text.size() <= kShort)
    {
        char narrow[kShort];
        size_t length = 0;
        bool plain = true;
        bool point = false;
        bool digits = false;
        for (size_t i = 0; i < text.size() && plain; ++i)
        {
            const wchar_t c = text[i];
            if (c >= L'0' && c <= L'9')
                digits = true;
            else if (c == L'.' && !point)
                point = true;
            else if (!(c == L'-' && i == 0))
                plain = false;
            narrow[length++] = static_cast<char>(c);
        }
        double value = 0;
        // The digits flag keeps a lone minus or point out, and from_chars must also use up the
        // whole text.
        if (plain && digits)
            if (const auto [end, error] = std::from_chars(narrow, narrow + length, value);
                error == std::errc() && end == narrow + length)
                return value;
    }
    return WideToDouble(text.c_str(), "C");
}

int64_t ParseInt(const std::wstring& text)
{
    if (text.empty() || std::iswspace(text.front()))
        throw std::bad_cast();
    // [-]digits that fit read as the stream would read them.
    constexpr size_t kShort = 18;
    // Eighteen digits always fit, as int64_t reaches about 9.2e18. A lone minus passes as plain,
    // but from_chars then reports an error and the general converter decides.
    if (text.size() <= kShort)
    {
        char narrow[kShort];
        size_t length = 0;
        bool plain = true;
        for (size_t i = 0; i < text.size() && plain; ++i)
        {
            const wchar_t c = text[i];
            plain = (c >= L'0' && c <= L'9') || (c == L'-' && i == 0);
            narrow[length++] = static_cast<char>(c);
        }
        int64_t value = 0;
        if (plain)
            if (const auto [end, error] = std::from_chars(narrow, narrow + length, value);
                error == std::errc() && end == narrow + length)
                return value;
    }
    return LexicalCastWideToLong(text, "C");
}

std::vector<std::wstring> Split(const std::wstring& text, wchar_t separator)
{
    // The non-empty pieces between separators, made in a vector of their number.
    std::vector<std::wstring> pieces;
    // One more than the separators is the upper bound: a::b: has three, so room for four is
    // reserved and two pieces, a and b, are returned.
    pieces.reserve(static_cast<std::size_t>(std::count(text.begin(), text.end(), separator)) + 1);
    std::size_t start = 0;
    for (;;)
    {
        const std::size_t end = text.find(separator, start);
        const std::size_t stop = end == std::wstring::npos ? text.size() : end;
        if (stop > start)
            pieces.emplace_back(text, start, stop - start);
        if (end == std::wstring::npos)
            return pieces;
        start = end + 1;
    }
}

std::vector<std::wstring> SplitKeepingEmpty(const std::wstring& text, wchar_t separator)
{
    return SplitWideByChars(text, &separator, 1, false);
}

std::wstring Join(const std::vector<std::wstring>& fields, wchar_t separator)
{
    std::wstring text;
    for (size_t i = 0; i < fields.size(); ++i)
    {
        // Separators go between fields only, so an empty field still shows: a, nothing and b give
        // a::b.
        if (i > 0)
            text += separator;
        text += fields[i];
    }
    return text;
}

double AsNumber(const host::AttributeValue& value)
{
    switch (value.GetType())
    {
    case host::AttributeType::Real:
        return value.AsReal();
    case host::AttributeType::Bool:
        return value.AsBool() ? 1.0 : 0.0;
    case host::AttributeType::Text:
    case host::AttributeType::List:
        return 0.0;
    // Types not named above are read as integers, so a new type that holds no number needs its own
    // case.
    default:
        return static_cast<double>(value.AsInt64());
    }
}
} // namespace norla::values
