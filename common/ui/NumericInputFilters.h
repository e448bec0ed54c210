#pragma once
// Input filters that let a text field hold only one number ("C" locale): a typed text is
// inserted only when the whole field still reads as a number afterwards.

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>

class JuceDecimalFilter : public juce::TextEditor::InputFilter
{
public:
    juce::String filterNewText(juce::TextEditor& editor, const juce::String& newInput) override;
};

class JuceIntegerFilter : public juce::TextEditor::InputFilter
{
public:
    juce::String filterNewText(juce::TextEditor& editor, const juce::String& newInput) override;
};

// The int32 that the whole text spells in the named locale, white space around it allowed;
// std::bad_cast otherwise (an empty text, other characters, a number beyond int).
int32_t WideToInt(const wchar_t* text, const char* localeName);
