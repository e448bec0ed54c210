/*
 * Pairs, for each attribute of one field, a host class number with a function that writes the host
 * value as text and, with one exception, a function that turns text back into a host value. The
 * helpers hold the shared forms, and the constants at the end pick from them, using lambdas where
 * a table, fallback or scale has to be bound. Writers take their input through AsNumber, so they
 * do not depend on the host's number type; readers choose the type that goes back.
 */
#include "commonVrell/textstyles/NorlaValueRules.h"

#include "commonVrell/textstyles/NorlaTextValues.h"

#include "host/text/AttributeDefaults.h"

#include <array>

namespace norla::rules
{
namespace
{
using host::AttributeValue;
using namespace norla::values;

std::wstring WriteReal(const AttributeValue& value)
{
    return FormatReal(AsNumber(value));
}

AttributeValue ReadReal(const std::wstring& text)
{
    return AttributeValue::Real(ParseReal(text));
}

std::wstring WriteLeading(const AttributeValue& value)
{
    // The value -1 stands for automatic leading, so the text -1 reads back as automatic too.
    return AsNumber(value) == -1.0 ? L"auto" : FormatReal(AsNumber(value));
}

AttributeValue ReadLeading(const std::wstring& text)
{
    return AttributeValue::Real(text == L"auto" ? -1.0 : ParseReal(text));
}

// The shift is written with its sign reversed; reading reverses it again so that a text read
// back keeps its shifts.
std::wstring WriteShift(const AttributeValue& value)
{
    // A shift of 3 is written as -3 and read back as 3. Zero becomes -0.0 here, which FormatReal
    // writes as 0 through its whole-number branch.
    return FormatReal(-AsNumber(value));
}

AttributeValue ReadShift(const std::wstring& text)
{
    return AttributeValue::Real(-ParseReal(text));
}

// Keywords by host number; a number without one writes the last keyword, text without one
// applies the last number.
template <size_t N>
std::wstring WriteKeyword(const std::array<const wchar_t*, N>& keywords, const AttributeValue& value,
                          int64_t fallback)
{
    // Any fraction is cut off before the lookup. The fallback is used as an index without a check,
    // so it must lie in 0 to N - 1; the rules below pass 0 for scripts and capitals and 7 for
    // alignments.
    const auto number = static_cast<int64_t>(AsNumber(value));
    return keywords[number >= 0 && number < static_cast<int64_t>(N) ? number : fallback];
}

template <size_t N>
int32_t ReadKeyword(const std::array<const wchar_t*, N>& keywords, const std::wstring& text, int32_t fallback)
{
    // The match is exact and case-sensitive, so All is not all and gets the fallback.
    for (size_t i = 0; i < N; ++i)
        if (text == keywords[i])
            return static_cast<int32_t>(i);
    return fallback;
}

// In these three tables the position is the host number, for writing and reading alike: capitals 2
// gives all, and all reads back as 2. Moving an entry changes what existing texts and values mean.
constexpr std::array<const wchar_t*, 3> kScripts = {L"none", L"superscript", L"subscript"};
constexpr std::array<const wchar_t*, 4> kCaps = {L"none", L"small_lowercase", L"all", L"small_everything"};
constexpr std::array<const wchar_t*, 8> kAlignments = {
    L"left",           L"center",           L"right",           L"justified",
    L"justified left", L"justified center", L"justified right", L"default"};

std::wstring WriteOnOrNothing(const AttributeValue& value)
{
    return AsNumber(value) != 0.0 ? L"on" : L"";
}

AttributeValue ReadOn(const std::wstring& text)
{
    // Text other than exactly on reads as false; nothing is rejected.
    return AttributeValue::Bool(text == L"on");
}

std::wstring WriteAutoScaled(const AttributeValue& value, double scale)
{
    const double number = AsNumber(value);
    // Checked before scaling, since kAuto times the scale would no longer be recognised. With a
    // scale of 1000, 0.025 is written as 25, and 25 is read as 0.025.
    return IsNear(number, kAuto) ? L"auto" : FormatReal(number * scale);
}

AttributeValue ReadAutoScaled(const std::wstring& text, double scale)
{
    return AttributeValue::Real(text == L"auto" ? kAuto : ParseReal(text) / scale);
}

AttributeValue ReadInt16(const std::wstring& text)
{
    // Kept to the host's 16 bits.
    return AttributeValue::Int16(static_cast<int16_t>(ParseInt(text)));
}

std::wstring WriteInt(const AttributeValue& value)
{
    // The cast drops any fraction toward zero, so 2.9 is written as 2.
    return FormatInt(static_cast<int64_t>(AsNumber(value)));
}

std::wstring WriteOnOff(const AttributeValue& value)
{
    return AsNumber(value) != 0.0 ? L"on" : L"off";
}
} // namespace

const NorlaValueRule kFontSize{0x1B03, WriteReal, ReadReal};
const NorlaValueRule kLeading{0x1B1B, WriteLeading, ReadLeading};
const NorlaValueRule kBaselineShift{0x1B10, WriteShift, ReadShift};
const NorlaValueRule kScript{0x1B3C, [](const AttributeValue& v) { return WriteKeyword(kScripts, v, 0); },
                             [](const std::wstring& t)
                             { return AttributeValue::Int32(ReadKeyword(kScripts, t, 0)); }};
const NorlaValueRule kCapitals{0x1B11, [](const AttributeValue& v) { return WriteKeyword(kCaps, v, 0); },
                               [](const std::wstring& t)
                               { return AttributeValue::Int32(ReadKeyword(kCaps, t, 0)); }};
const NorlaValueRule kLigatures{0x1B08, WriteOnOrNothing, ReadOn};
const NorlaValueRule kNoBreak{0x1B24, WriteOnOrNothing, ReadOn};
const NorlaValueRule kTracking{0x1B0B, [](const AttributeValue& v) { return WriteAutoScaled(v, 1000.0); },
                               [](const std::wstring& t) { return ReadAutoScaled(t, 1000.0); }};
const NorlaValueRule kHorizontalScale{0x1B06,
                                      [](const AttributeValue& v) { return WriteAutoScaled(v, 100.0); },
                                      [](const std::wstring& t) { return ReadAutoScaled(t, 100.0); }};
const NorlaValueRule kVerticalScale{0x1B15, [](const AttributeValue& v) { return WriteAutoScaled(v, 100.0); },
                                    [](const std::wstring& t) { return ReadAutoScaled(t, 100.0); }};

const NorlaValueRule kLeftIndent{0x1B16, WriteReal, ReadReal};
const NorlaValueRule kRightIndent{0x1B17, WriteReal, ReadReal};
const NorlaValueRule kFirstLineIndent{0x1B18, WriteReal, ReadReal};
const NorlaValueRule kLastLineIndent{0x1B65, WriteReal, ReadReal};
const NorlaValueRule kSpaceAfter{0x1B27, WriteReal, ReadReal};
const NorlaValueRule kSpaceBefore{0x1B26, WriteReal, ReadReal};
const NorlaValueRule kDropCapCharacters{0x1B0D, WriteInt, ReadInt16};
const NorlaValueRule kDropCapLines{0x1B0E, WriteInt, ReadInt16};
const NorlaValueRule kAlignment{
    0x1B7E, [](const AttributeValue& v) { return WriteKeyword(kAlignments, v, 7); },
    [](const std::wstring& t) { return AttributeValue::Int32(ReadKeyword(kAlignments, t, 7)); }};
// The two directions are not mirror images: any non-zero number is written as on, but on is
// applied as 2, so a 1 comes back as 2.
const NorlaValueRule kBaselineGrid{
    0x1B73, WriteOnOff, [](const std::wstring& t) { return AttributeValue::Int32(t == L"off" ? 0 : 2); }};
// Only exactly 1 counts as on, unlike in the baseline grid rule, so 2 is written as off.
const NorlaValueRule kAlignToGrid{
    0x4266, [](const AttributeValue& v) { return std::wstring(AsNumber(v) == 1.0 ? L"on" : L"off"); },
    [](const std::wstring& t) { return AttributeValue::Int32(t == L"on" ? 1 : 0); }};
// This rule has no reader, so code that applies text must test for null before calling it.
const NorlaValueRule kGridFirstLineOnly{host::textclass::kGridFirstLineOnly, WriteOnOff, nullptr};
} // namespace norla::rules
