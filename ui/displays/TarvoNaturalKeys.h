#pragma once
// Natural-order keys of display texts: each text becomes a string of bytes whose plain byte order
// (memcmp) is the order of juce::String::compareNatural(other, false), so a sort reads each text
// once instead of decoding and classifying its characters on every comparison.
//
// A key is a run of tokens: the end of the text lowest, then a run of spaces (a text's leading
// spaces count for nothing), then characters that are neither letter nor digit, then letters and
// digits, each class by its upper case. A run of digits sits where its digits sort among letters
// and is read as a whole: one with a leading zero, digit by digit, before any without, which
// compare by length, then digit by digit. Each token is a class byte and, for a character or a
// number, an order-keeping variable-length code of it.

#include <juce_core/juce_core.h>

#include <array>
#include <string>

class TarvoNaturalKeys
{
public:
    // Reads the character classes of the current locale for the characters most texts are made of.
    TarvoNaturalKeys();

    std::string KeyOf(const juce::String& text) const;

private:
    struct CharClass
    {
        juce::juce_wchar upper = 0;
        bool space = false;
        bool digit = false;
        bool upperLetterOrDigit = false;
    };

    static CharClass Classify(juce::juce_wchar c);
    const CharClass& ClassOf(juce::juce_wchar c, CharClass& other) const;

    std::array<CharClass, 128> ascii_;
};
