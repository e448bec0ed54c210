#pragma once
// The outlines of the icon buttons' built-in icons, by icon type, and the margin each leaves
// free around itself. Outlines are filled with non-zero winding and scaled to fit.
//
//   0 refresh            1 edit                2 plus                 3 minus
//   4 export             5 chevron right       6 chevron left         7 triangle right
//   8 last (triangle|)   9 triangle left      10 first (|triangle)   11 link
//  12 duplicate         13 waste bin          14 "EI" and plus       15 link and double arrow
//  16 lines and double arrow                  17 magnifier and double arrow
//  18 import

#include <juce_graphics/juce_graphics.h>

#include <cstdint>

struct ButtonIcon
{
    juce::Path outline; // empty for an unknown type
    uint8_t margin = 0; // 0 for an unknown type
};

inline constexpr int kButtonIconCount = 19;

ButtonIcon MakeButtonIcon(int iconType);
