/*
 * Answers the host's panel colour, either the one set explicitly or a grey worked out from the
 * current UI brightness.
 */
#include "host/kernel/InterfaceColours.h"

#include <algorithm>
#include <cmath>

namespace host
{
uint32_t InterfaceColours::GetPanelColour() const
{
    if (panelColour_)
        return *panelColour_;
    const double brightness = std::clamp(settings_.GetUIBrightness(), 0.0, 1.0);
    const auto grey = static_cast<uint32_t>(std::lround(brightness * 255.0));
    // Repeats the byte in all three channels: brightness 0.5 rounds to 128, 0x80, and gives
    // 0x808080.
    return grey * 0x10101u;
}

bool InterfaceColours::GetRealUIColor(int32_t selector, RGBColor& colour) const
{
    if (selector != kPanelColour)
        return false;
    const uint32_t rgb = GetPanelColour();
    auto channel = [](uint32_t byte) { return static_cast<uint16_t>((byte & 0xFFu) * 257u); };
    colour = {channel(rgb >> 16), channel(rgb >> 8), channel(rgb)};
    return true;
}
} // namespace host
