#pragma once
// The one font the host measures and draws text with: DejaVu Sans, loaded from its file, so
// that composition, snapshots and fingerprints are the same on every machine whatever else is
// installed.

#include "host/kernel/HostTypes.h"

#include <juce_graphics/juce_graphics.h>

#include <string>

namespace host
{
class TARVO_HOST_API PinnedFont
{
public:
    // Where Debian's fonts-dejavu-core puts it; $TARVO_HOST_FONT replaces it.
    static std::string Path();

    // Throws HostError naming the file when it cannot be loaded.
    static juce::Font Get(double pointSize);
    static float Advance(juce::juce_wchar character, double pointSize);
    static float Ascent(double pointSize);
};
} // namespace host
