#pragma once
// A UI text in the current message catalogue (TranslateText), as the JUCE string a component shows.

#include "common/MessageCatalog.h"

#include <juce_core/juce_core.h>

inline juce::String Translated(const wchar_t* text)
{
    return juce::String(TranslateText(text).c_str());
}
