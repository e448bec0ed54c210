#pragma once
// The four colour schemes that follow the brightness of the host's interface, from dark to
// light. Built once when the library loads; never changed.

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>

struct TarvoHostBrightnessScheme
{
    using ColourScheme = juce::LookAndFeel_V4::ColourScheme;

    static const ColourScheme& Dark();
    static const ColourScheme& MediumDark();
    static const ColourScheme& MediumLight();
    static const ColourScheme& Light();

    // The scheme for a host colour 0xRRGGBB, compared as one number: above 0xD55554 light,
    // above 0x868686 medium light, above 0x42C2C2 medium dark, else dark.
    static const ColourScheme& ForHostColour(uint32_t rgb);
};
