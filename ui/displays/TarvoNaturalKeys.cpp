#include "ui/displays/TarvoNaturalKeys.h"

namespace
{
// A key's bytes: each character class a byte, each character (by its upper case) and each number
// in an order-keeping code, so that comparing keys byte by byte orders them as their tokens.
constexpr char kEnd = 0;
constexpr char kSpace = 1;
constexpr char kOther = 2;         // + the character
constexpr char kLetterOrDigit = 3; // + the character
// A run of digits, after the class of its first digit, by how it compares with the other
// side's run.
constexpr char kLeadingZeroRun = 0; // + its digits + kRunEnd
constexpr char kNumberRun = 1;      // + its length + its digits
constexpr char kRunEnd = 0;

bool IsAsciiDigit(juce::juce_wchar c)
{
    return c >= '0' && c <= '9';
}

// A number in the code UTF-8 first had (up to 31 bits): no code is the start of another, and
// byte order is number order. Below 0x80 a number is its own byte, so a run's digits and the
// ASCII characters cost one byte each.
void PushNumber(std::string& key, uint32_t value)
{
    if (value < 0x80)
    {
        key.push_back(static_cast<char>(value));
        return;
    }
    int extra = value < 0x800 ? 1 : value < 0x10000 ? 2 : value < 0x200000 ? 3 : value < 0x4000000 ? 4 : 5;
    static constexpr unsigned char kLead[] = {0, 0xC0, 0xE0, 0xF0, 0xF8, 0xFC};
    key.push_back(static_cast<char>(kLead[extra] | (value >> (6 * extra))));
    while (extra-- > 0)
        key.push_back(static_cast<char>(0x80 | ((value >> (6 * extra)) & 0x3F)));
}

void PushCharacter(std::string& key, juce::juce_wchar c)
{
    PushNumber(key, static_cast<uint32_t>(c) & 0x7FFFFFFFu);
}
} // namespace

TarvoNaturalKeys::TarvoNaturalKeys()
{
    for (juce::juce_wchar c = 0; c < static_cast<juce::juce_wchar>(ascii_.size()); ++c)
        ascii_[static_cast<std::size_t>(c)] = Classify(c);
}

TarvoNaturalKeys::CharClass TarvoNaturalKeys::Classify(juce::juce_wchar c)
{
    using juce::CharacterFunctions;
    CharClass result;
    result.upper = CharacterFunctions::toUpperCase(c);
    result.space = CharacterFunctions::isWhitespace(c);
    result.digit = CharacterFunctions::isDigit(c);
    result.upperLetterOrDigit = CharacterFunctions::isLetterOrDigit(result.upper);
    return result;
}

const TarvoNaturalKeys::CharClass& TarvoNaturalKeys::ClassOf(juce::juce_wchar c, CharClass& other) const
{
    if (c >= 0 && c < static_cast<juce::juce_wchar>(ascii_.size()))
        return ascii_[static_cast<std::size_t>(c)];
    other = Classify(c);
    return other;
}

std::string TarvoNaturalKeys::KeyOf(const juce::String& text) const
{
    std::string key;
    key.reserve(2 * static_cast<std::size_t>(text.length()) + 1);
    juce::String::CharPointerType at = text.getCharPointer();
    CharClass scratch;
    bool leading = true;
    for (;;)
    {
        const juce::juce_wchar c = *at;
        const CharClass& cls = ClassOf(c, scratch);
        if (cls.space)
        {
            while (ClassOf(*at, scratch).space)
                ++at;
            if (!leading)
                key.push_back(kSpace);
            leading = false;
            continue;
        }
        leading = false;
        if (c == 0)
            break;
        if (IsAsciiDigit(c))
        {
            juce::String::CharPointerType end = at;
            uint32_t length = 0;
            while (ClassOf(*end, scratch).digit)
            {
                ++end;
                ++length;
            }
            key.push_back(kLetterOrDigit);
            PushCharacter(key, U'0');
            key.push_back(c == '0' ? kLeadingZeroRun : kNumberRun);
            if (c != '0')
                PushNumber(key, length);
            for (; at != end; ++at)
                PushCharacter(key, *at);
            if (c == '0')
                key.push_back(kRunEnd);
            continue;
        }
        key.push_back(cls.upperLetterOrDigit ? kLetterOrDigit : kOther);
        PushCharacter(key, cls.upper);
        ++at;
    }
    key.push_back(kEnd);
    return key;
}
