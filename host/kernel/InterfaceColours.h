#pragma once
// The colours of the host's own user interface, as plug-ins read them from the session's
// interface-colour interface. The substitute host has one colour that matters, the panel
// colour (selector 3): set from the command line or a script, else a grey of the session's
// UI brightness.

#include "host/kernel/HostObject.h"
#include "host/kernel/HostSettings.h"

#include <cstdint>
#include <optional>

namespace host
{
inline constexpr InterfaceID kInterfaceColorsIID = 0x2203;

// Channels of 16 bits, as the host reports them.
struct RGBColor
{
    uint16_t red = 0;
    uint16_t green = 0;
    uint16_t blue = 0;
};

class TARVO_HOST_API IInterfaceColors : public IPMUnknown
{
public:
    static constexpr int32_t kPanelColour = 3;
    // False (and the colour untouched) for a selector the host does not know.
    virtual bool GetRealUIColor(int32_t selector, RGBColor& colour) const = 0;
};

class TARVO_HOST_API InterfaceColours : public IInterfaceColors
{
public:
    explicit InterfaceColours(const HostSettings& settings) : settings_(settings) {}

    bool GetRealUIColor(int32_t selector, RGBColor& colour) const override;
    // 0xRRGGBB; each 8-bit channel c becomes c * 257 (0xC2 -> 0xC2C2).
    void SetPanelColour(uint32_t rgb) { panelColour_ = rgb & 0xFFFFFFu; }
    // The panel colour as 0xRRGGBB.
    uint32_t GetPanelColour() const;

private:
    const HostSettings& settings_;
    std::optional<uint32_t> panelColour_;
};
} // namespace host
