#pragma once
// The host's cursor numbers that trackers set, as JUCE cursors: the four resize directions
// (277 vertical, 278 horizontal, 279 and 280 the two diagonals) and 309 (the drawing cross);
// the same numbers plus 5000 are their variants.

#include "host/kernel/HostTypes.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace host
{
inline constexpr int kCursorVariantOffset = 5000;

// The plain arrow for a number the host does not know.
TARVO_HOST_API juce::MouseCursor::StandardCursorType CursorFor(int hostCursor);
} // namespace host
