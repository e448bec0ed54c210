#pragma once
// A label whose text is laid out in lines at its width, a word too long for a line broken where
// the line ends (a path, say), so that a label tall enough shows every word of it; a plain label
// squeezes or shortens such a line. TextHeight() tells how tall that is.

#include <juce_gui_basics/juce_gui_basics.h>

class WrappedTextLabel final : public juce::Label
{
public:
    WrappedTextLabel() = default;

    // The height the text takes laid out at this width, the label's border included.
    int TextHeight(int width) const;

    void paint(juce::Graphics& g) override;

private:
    juce::GlyphArrangement Lines(juce::Rectangle<int> area) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(WrappedTextLabel)
};
