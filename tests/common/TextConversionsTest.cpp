/*
 * Pins what the text conversions do with valid, damaged and extreme input. Decoding UTF-8 or
 * UTF-16 never fails in these cases: what cannot be read becomes U+FFFD and the rest is kept.
 * Encoding is strict and answers with an exception or a status. WideToUtf16 returns units in a
 * buffer owned by the thread, so each result is used here before the next one is requested.
 */
#include "common/TextConversions.h"

#include <stdexcept>
#include <string>
#include <typeinfo>
#include <vector>

#include <gtest/gtest.h>
#include <utf8.h>

TEST(Utf8ToWide, ReplacesInvalidSequencesWithReplacementCharacter)
{
    struct Case
    {
        std::string bytes;
        std::wstring expected;
    };
    // A damaged sequence costs one U+FFFD, not one for each byte: E2 82 gives a single one. After
    // C3 the byte 28 is no trail byte, so it is kept as '('.
    const Case cases[] = {
        {"\xC3\x28", L"\xFFFD("},    // lead byte without its trail
        {"ab\xE2\x82", L"ab\xFFFD"}, // cut off by the end
        {"\xFF"
         "a",
         L"\xFFFD"
         "a"}, // invalid lead byte
        {"\xC0\xAF"
         "x",
         L"\xFFFDx"},                        // overlong
        {"\xF0\x9F\x98\x80", L"\U0001F600"}, // valid four-byte sequence
        {"", L""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Utf8ToWide(c.bytes), c.expected) << "input size " << c.bytes.size();
}

TEST(WideToUtf8, ConvertsScalarValuesAndRejectsTheRest)
{
    EXPECT_EQ(WideToUtf8(std::wstring(L"\U0001F600")), "\xF0\x9F\x98\x80");
    EXPECT_EQ(WideToUtf8(std::wstring(L"a\u00e9")), "a\xC3\xA9");
    const wchar_t surrogate[] = {0xD800};
    EXPECT_THROW(WideToUtf8(surrogate, 1), utf8::invalid_code_point);
    const wchar_t tooBig[] = {static_cast<wchar_t>(0x110000)};
    EXPECT_THROW(WideToUtf8(tooBig, 1), utf8::invalid_code_point);
    // This variant reports the same input as a std::runtime_error, which utf8::invalid_code_point
    // is not, so callers have to catch different types.
    EXPECT_THROW(WideToUtf8String(std::wstring(surrogate, 1)), std::runtime_error);
}

TEST(Utf16, SurrogatePairsRoundTripAndInvalidInputFails)
{
    // 0x1F600 - 0x10000 = 0xF600. Its upper ten bits, 0x3D, give D83D and its lower ten, 0x200,
    // give DE00.
    const std::wstring emoji = L"\U0001F600";
    auto result = WideToUtf16(emoji.data(), emoji.size());
    ASSERT_EQ(result.status, kUtf16Ok);
    ASSERT_EQ(result.count, 2u);
    EXPECT_EQ(result.units[0], 0xD83D);
    EXPECT_EQ(result.units[1], 0xDE00);
    EXPECT_EQ(Utf16ToWide(result.units, result.count), emoji);

    // Empty input has a status of its own, so a caller that tests only for kUtf16Ok would take it
    // for a failure.
    EXPECT_EQ(WideToUtf16(L"", 0).status, kUtf16Empty);
    const wchar_t lone[] = {0xD800};
    EXPECT_EQ(WideToUtf16(lone, 1).status, kUtf16Failed);

    // Long input grows the thread's buffer.
    std::wstring longText(100000, L'\u00e9');
    auto big = WideToUtf16(longText.data(), longText.size());
    ASSERT_EQ(big.status, kUtf16Ok);
    EXPECT_EQ(Utf16ToWide(big.units, big.count), longText);
}

// A surrogate that is not half of a pair costs one U+FFFD, the rest reads as it is.
TEST(Utf16, ALoneSurrogateIsReplacedAndTheRestKept)
{
    struct Case
    {
        std::u16string units;
        std::wstring read;
    };
    // A high surrogate pairs only with a low one right behind it. In D800 D800 DC00 the first is
    // alone and the second pair gives U+10000; in DE00 D83D the order is wrong, so both are
    // replaced.
    const std::vector<Case> cases = {
        {{0xD83D, 0xDE00, 0xD800, 0x0041},
         L"\U0001F600\xFFFD"
         L"A"},
        {{0xDC00}, L"\xFFFD"},
        {{0x0061, 0xD800}, L"a\xFFFD"},
        {{0xD800, 0xD800, 0xDC00}, L"\xFFFD\U00010000"},
        {{0xDE00, 0xD83D, 0x0062},
         L"\xFFFD\xFFFD"
         L"b"},
        {{0x00E9, 0xDBFF, 0xDFFF, 0xDFFF}, L"\xE9\U0010FFFF\xFFFD"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Utf16ToWide(c.units.data(), c.units.size()), c.read) << WideToUtf8(c.read);
}

TEST(Numbers, ParseWholeTextOnly)
{
    // Blanks around the number are accepted, but anything else left over, or a value beyond int,
    // throws.
    EXPECT_EQ(WideToInt(L" 42 ", "C"), 42);
    EXPECT_EQ(WideToInt(L"-7", "C"), -7);
    for (const wchar_t* bad : {L"42a", L"", L"99999999999", L"abc"})
        EXPECT_THROW(WideToInt(bad, "C"), std::bad_cast) << WideToUtf8(std::wstring(bad));
    EXPECT_EQ(LexicalCastWideToLong(L"99999999999", "C"), 99999999999LL);
    EXPECT_EQ(IntToWide(-12345, "C"), L"-12345");
}

TEST(TextUtilities, SplitReplacePercentHex)
{
    const wchar_t comma = L',';
    EXPECT_EQ(SplitWideByChars(L"a,,b", &comma, 1, false), (std::vector<std::wstring>{L"a", L"", L"b"}));
    EXPECT_EQ(SplitWideByChars(L"a,,b", &comma, 1, true), (std::vector<std::wstring>{L"a", L"b"}));
    EXPECT_EQ(SplitWideByChars(L"", &comma, 1, false), (std::vector<std::wstring>{L""}));
    EXPECT_TRUE(SplitWideByChars(L"", &comma, 1, true).empty());
    EXPECT_EQ(SplitWideByChars(L"a,", &comma, 1, false), (std::vector<std::wstring>{L"a", L""}));

    std::wstring text = L"aaa";
    // Inserted text is not searched again, so three letters become six and the call ends.
    ReplaceAll(text, L"a", 1, L"aa", 2);
    EXPECT_EQ(text, L"aaaaaa");
    // An empty search text would match everywhere, so it has to leave the text alone.
    ReplaceAll(text, L"", 0, L"x", 1);
    EXPECT_EQ(text, L"aaaaaa");

    // Hundredths of a percent, cut to a whole number: 10000 / 3 gives 3333, and 10000 / 8 gives
    // 1250.
    EXPECT_EQ(PercentHundredths(1, 3), 3333);
    EXPECT_EQ(PercentHundredths(1, 8), 1250);
    EXPECT_EQ(PercentHundredths(-1, 8), -1250);

    EXPECT_EQ(HexTextToByte("ff"), 255);
    // A value beyond one byte is no error, nor is the empty text below; only text that is not hex
    // throws.
    EXPECT_EQ(HexTextToByte("1ff"), 255);
    EXPECT_EQ(HexTextToByte(""), 0);
    EXPECT_THROW(HexTextToByte("zz"), std::runtime_error);
}

TEST(TextUtilities, UuidHasCanonicalForm)
{
    std::wstring a = NewUuidString();
    std::wstring b = NewUuidString();
    ASSERT_EQ(a.size(), 36u);
    EXPECT_NE(a, b);
    for (std::size_t i = 0; i < a.size(); ++i)
    {
        // The dashes separate groups of 8, 4, 4, 4 and 12 digits, which makes 36 characters, and
        // the digits must be lower case.
        if (i == 8 || i == 13 || i == 18 || i == 23)
            EXPECT_EQ(a[i], L'-');
        else
            EXPECT_TRUE((a[i] >= L'0' && a[i] <= L'9') || (a[i] >= L'a' && a[i] <= L'f'));
    }
}
