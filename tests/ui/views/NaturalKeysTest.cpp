// Natural-order keys against the natural comparison they stand for: the rules one case each, then
// every pair of many generated texts made of the characters the rules single out.
#include "ui/displays/TarvoNaturalKeys.h"

#include <gtest/gtest.h>

#include <clocale>
#include <random>
#include <string>
#include <vector>

namespace
{
// Comparisons promise only the sign of their result, not its size, so both sides are reduced to
// -1, 0 or 1 before they are compared.
int Sign(int value)
{
    return (value > 0) - (value < 0);
}

// Keys are compared as plain strings, without any knowledge of numbers or case; all the rules have
// to be in the key itself.
int KeySign(const TarvoNaturalKeys& keys, const juce::String& a, const juce::String& b)
{
    return Sign(keys.KeyOf(a).compare(keys.KeyOf(b)));
}

struct KeyCase
{
    const char* a;
    const char* b;
    int sign;
};
} // namespace

TEST(natural_keys, EachRuleOrdersAsTheNaturalComparison)
{
    // A number with a leading zero is compared digit by digit from the left, so "007" comes before
    // "05" (0 against 5 at the second digit). Without one the longer number is greater, so "10"
    // follows "9".
    const KeyCase cases[] = {
        {"A2", "a10", -1},    {"abc", "ABC", 0},   {"item9", "item10", -1}, {"b", "a", 1},
        {"", "", 0},          {"", "a", -1},       {"  a", "a", 0},         {"   ", "", 0},
        {"a  b", "a\tb", 0},  {"a b", "ab", -1},   {"a", "a ", -1},         {"a-", "a b", 1},
        {"a-", "ab", -1},     {"a", "a-", -1},     {"05", "5", -1},         {"007", "05", -1},
        {"0", "00", -1},      {"050", "5", -1},    {"10", "9", 1},          {"010", "10", -1},
        {"x10y", "x10z", -1}, {"x9y", "x10a", -1}, {"9", "A", -1},          {"9", "-", 1},
        {"x1", "x", 1},       {"1 2", "12", -1},   {"a1b", "a01b", 1},      {"a12", "a1b", 1},
    };
    const TarvoNaturalKeys keys;
    for (const KeyCase& c : cases)
    {
        const juce::String a = juce::String::fromUTF8(c.a), b = juce::String::fromUTF8(c.b);
        // The table is checked against JUCE's comparison first, so a wrong expectation shows up
        // apart from a wrong key.
        EXPECT_EQ(Sign(a.compareNatural(b, false)), c.sign) << c.a << " against " << c.b;
        EXPECT_EQ(KeySign(keys, a, b), c.sign) << c.a << " against " << c.b;
        EXPECT_EQ(KeySign(keys, b, a), -c.sign) << c.b << " against " << c.a;
    }
}

// Numbers, lengths and characters past one byte of the key's code: a number of 130 digits after
// one of 127, characters past U+007F, U+07FF and U+FFFF after those below.
TEST(natural_keys, LongNumbersAndWideCharactersOrderAsTheNaturalComparison)
{
    // The longer number is greater although its digits are smaller. In the third pair both begin
    // with 0, so the digits decide from the left instead, and 1 against 9 puts the longer one
    // first.
    const juce::String longer = juce::String::repeatedString("1", 130);
    const juce::String shorter = juce::String::repeatedString("9", 127);
    // The characters stand on either side of the points where UTF-8 needs one more byte. U+10000
    // must follow U+FFFD, which an order by UTF-16 units would turn round, as its first unit is
    // 0xD800.
    const juce::String wide[] = {juce::String::charToString(0x7E),   juce::String::charToString(0x80),
                                 juce::String::charToString(0x7FF),  juce::String::charToString(0x800),
                                 juce::String::charToString(0xFFFD), juce::String::charToString(0x10000),
                                 juce::String::charToString(0x1F600)};
    const std::pair<juce::String, juce::String> pairs[] = {{longer, shorter},
                                                           {"a" + longer + "b", "a" + shorter + "c"},
                                                           {"0" + longer, "0" + shorter + "0"},
                                                           {wide[1], wide[0]},
                                                           {wide[3], wide[2]},
                                                           {wide[5], wide[4]},
                                                           {wide[6], wide[5]},
                                                           {wide[4], wide[1]}};
    const TarvoNaturalKeys keys;
    for (const auto& [a, b] : pairs)
    {
        const int expected = Sign(a.compareNatural(b, false));
        // A pair that compared equal would say nothing about the order, so each one has to differ.
        EXPECT_NE(expected, 0) << a << " against " << b;
        EXPECT_EQ(KeySign(keys, a, b), expected) << a << " against " << b;
        EXPECT_EQ(KeySign(keys, b, a), -expected) << b << " against " << a;
    }
}

// Letters beyond ASCII are letters, with an upper case, only in a locale that says so; the keys
// follow the comparison in the plain locale and in a Unicode one.
class natural_keys_in_locale : public testing::TestWithParam<const char*>
{
protected:
    void SetUp() override
    {
        const char* current = std::setlocale(LC_ALL, nullptr);
        // The name is copied because the next setlocale call may overwrite the string the pointer
        // refers to.
        previous_ = current != nullptr ? current : "C";
        if (std::setlocale(LC_ALL, GetParam()) == nullptr)
            GTEST_SKIP() << "no locale " << GetParam();
    }
    // The locale belongs to the whole process, so later tests would run in this one if it were not
    // put back.
    void TearDown() override { std::setlocale(LC_ALL, previous_.c_str()); }

private:
    std::string previous_;
};

INSTANTIATE_TEST_SUITE_P(locales, natural_keys_in_locale, testing::Values("C", "C.UTF-8"));

TEST_P(natural_keys_in_locale, EveryPairOfGeneratedTextsOrdersAsTheNaturalComparison)
{
    // '0' is listed twice to make leading zeros frequent. 0xC9 and 0xE9, and 0x3A9 and 0x3C9, are
    // upper and lower case of the same letters.
    const juce::juce_wchar alphabet[] = {' ', '\t', '0', '0',  '1',  '9',  'a',   'A',   'b',    'z',
                                         '-', '.',  '_', 0xE9, 0xC9, 0xDF, 0x3A9, 0x3C9, 0x1F600};
    // The seed is fixed and the generator's sequence is set by the C++ standard, so a failing pair
    // comes up again on the next run.
    std::mt19937 random(7);
    std::vector<juce::String> texts;
    for (int i = 0; i < 600; ++i)
    {
        juce::String text;
        // Lengths run from 0 to 6, so empty texts and equal texts occur as well.
        for (int length = static_cast<int>(random() % 7); length > 0; --length)
            text += juce::String::charToString(alphabet[random() % std::size(alphabet)]);
        texts.push_back(text);
    }
    const TarvoNaturalKeys keys;
    std::vector<std::string> keyOf;
    // Each key is made once, under the locale set in SetUp(), and then serves all 360,000
    // comparisons.
    for (const juce::String& text : texts)
        keyOf.push_back(keys.KeyOf(text));
    int mismatches = 0;
    for (std::size_t i = 0; i < texts.size(); ++i)
        for (std::size_t j = 0; j < texts.size(); ++j)
        {
            const int expected = Sign(texts[i].compareNatural(texts[j], false));
            // Every mismatch is counted but only the first ten are printed, so one broken rule
            // does not flood the output. The loops take both orders of a pair and each text
            // against itself.
            if (Sign(keyOf[i].compare(keyOf[j])) != expected && ++mismatches <= 10)
                ADD_FAILURE() << "\"" << texts[i] << "\" against \"" << texts[j] << "\": natural "
                              << expected;
        }
    EXPECT_EQ(mismatches, 0);
}
