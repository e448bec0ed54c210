#pragma once
// The icons of alerts and error dialogs, drawn as JUCE's own look draws them (a warning triangle
// with "!", a disc with "?" or "i") but fitted into the box given, so that a dialog lays its icon
// out beside its text instead of under it.

#include "host/ui/UIFrontEnd.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

namespace host
{
// The side JUCE's alert layout keeps for its icon, left of the text.
constexpr int kAlertIconColumn = 80;

// Nothing for AlertIcon::None; an error shows the warning triangle. The colour is JUCE's for the
// kind unless one is given.
TARVO_HOST_API void DrawAlertIcon(juce::Graphics& g, AlertIcon icon, juce::Rectangle<float> box,
                                  std::optional<juce::Colour> colour = std::nullopt);
} // namespace host
