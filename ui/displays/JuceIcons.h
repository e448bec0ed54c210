#pragma once
// The monochrome vector icons of the object kinds and the no-image placeholder. Callers scale
// a path to their box keeping its proportions and fill it with their text colour.

#include <juce_graphics/juce_graphics.h>

#include <cstdint>

class JuceIcons
{
public:
    static JuceIcons& Instance();
    virtual ~JuceIcons() = default;

    // Kinds outside 1 to 16, and those without an icon of their own, give the page icon.
    const juce::Path& GetIconForType(int32_t kind) const;
    const juce::Path& GetObjFuncAlternateIcon() const { return objectFunctionAlternate_; }
    const juce::Path& GetNoImageIcon() const { return noImage_; }

private:
    JuceIcons();

    juce::Path publication_;
    juce::Path instanceGroup_;
    juce::Path publicationInstance_;
    juce::Path objectFunction_;
    juce::Path page_;
    juce::Path informationEntity_;
    juce::Path task_;
    juce::Path objectFunctionAlternate_;
    juce::Path noImage_;
    juce::Path binary_;
    juce::Path user_;
};
