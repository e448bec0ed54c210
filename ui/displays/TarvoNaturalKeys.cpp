#include "ui/displays/TarvoNaturalKeys.h"

namespace
{
using Token = char32_t;

constexpr Token kEnd = 0;
constexpr Token kSpace = 1;
constexpr Token kOther = 0x01000000;         // + upper case
constexpr Token kLetterOrDigit = 0x02000000; // + upper case
// A run of digits, by how it compares with the other side's run.
constexpr Token kLeadingZeroRun = 0;
constexpr Token kNumberRun = 1;
constexpr Token kRunEnd = 0;

bool IsAsciiDigit(juce::juce_wchar c)
{
    return c >= '0' && c <= '9';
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

std::u32string TarvoNaturalKeys::KeyOf(const juce::String& text) const
{
    std::u32string key;
    key.reserve(static_cast<std::size_t>(text.length()) + 1);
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
            std::size_t length = 0;
            while (ClassOf(*end, scratch).digit)
            {
                ++end;
                ++length;
            }
            key.push_back(kLetterOrDigit + U'0');
            key.push_back(c == '0' ? kLeadingZeroRun : kNumberRun);
            if (c != '0')
                key.push_back(static_cast<Token>(length));
            for (; at != end; ++at)
                key.push_back(static_cast<Token>(*at));
            if (c == '0')
                key.push_back(kRunEnd);
            continue;
        }
        key.push_back((cls.upperLetterOrDigit ? kLetterOrDigit : kOther) + static_cast<Token>(cls.upper));
        ++at;
    }
    key.push_back(kEnd);
    return key;
}
