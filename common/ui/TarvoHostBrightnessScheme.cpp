/*
 * Holds four constant palettes and picks one from a host colour by testing three thresholds,
 * brightest first. The accessors hand out references to these constants, so callers need not copy
 * or free them.
 */
#include "common/ui/TarvoHostBrightnessScheme.h"

namespace
{
using ColourScheme = juce::LookAndFeel_V4::ColourScheme;

// In JUCE's order: window background, widget background, menu background, outline, default
// text, default fill, highlighted text, highlighted fill, menu text.
const ColourScheme kDark{0xff323232, 0xff2a2a2a, 0xff2a2a2a, 0xff525252, 0xffffffff,
                         0xff555555, 0xffffffff, 0xff0059d1, 0xffffffff};
const ColourScheme kMediumDark{0xff535353, 0xff454545, 0xff454545, 0xff747474, 0xffffffff,
                               0xff696969, 0xffffffff, 0xff0059d1, 0xffffffff};
const ColourScheme kMediumLight{0xffb8b8b8, 0xffdfdfdf, 0xffdfdfdf, 0xff8f8f8f, 0xff000000,
                                0xffdfdfdf, 0xff000000, 0xff82aedb, 0xff000000};
// These nine values equal the built-in light column in TarvoLookAndFeel.cpp, as kDark equals the
// dark one.
const ColourScheme kLight{0xfff0f0f0, 0xffffffff, 0xffffffff, 0xffbdbdbd, 0xff000000,
                          0xffbebebe, 0xff000000, 0xffb2d7ff, 0xff000000};
} // namespace

const ColourScheme& TarvoHostBrightnessScheme::Dark()
{
    return kDark;
}

const ColourScheme& TarvoHostBrightnessScheme::MediumDark()
{
    return kMediumDark;
}

const ColourScheme& TarvoHostBrightnessScheme::MediumLight()
{
    return kMediumLight;
}

const ColourScheme& TarvoHostBrightnessScheme::Light()
{
    return kLight;
}

const ColourScheme& TarvoHostBrightnessScheme::ForHostColour(uint32_t rgb)
{
    // Each test is strict and relies on those above having failed. Red is the top byte and so
    // weighs most: 0xB8B8B8 fails here but passes the next test, while 0x868686 itself falls
    // through to medium dark.
    if (rgb > 0xD55554u)
        return kLight;
    if (rgb > 0x868686u)
        return kMediumLight;
    if (rgb > 0x42C2C2u)
        return kMediumDark;
    return kDark;
}
