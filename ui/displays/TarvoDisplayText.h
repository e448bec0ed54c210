#pragma once
// The texts of cells, titles and menu entries, as JUCE strings.

#include "common/ui/Translated.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <string>

namespace display_cells
{
inline juce::String Text(const std::wstring& text)
{
    return juce::String(text.c_str());
}
inline juce::String Number(int32_t value)
{
    return juce::String(value);
}
using ::Translated;
} // namespace display_cells
