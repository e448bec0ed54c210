#pragma once
// The session plug-in's display settings (interface 0xC1A09 of the workspace): which of the
// plug-in's marks the layout view shows. The draw-event handler and the text adornments read
// them each time they draw; the menu's display toggles change them.

#include "host/kernel/HostObject.h"

class TARVO_HOST_API ITarvoDisplaySettings : public host::IPMUnknown
{
public:
    virtual bool ShowsPageFrames() const = 0;
    virtual void SetShowsPageFrames(bool value) = 0;
    virtual bool ShowsAnnotations() const = 0;
    virtual void SetShowsAnnotations(bool value) = 0;
    virtual bool ShowsInsertionPoints() const = 0;
    virtual void SetShowsInsertionPoints(bool value) = 0;
    // Untagged text of layout documents is painted in the user's colour when this is exactly 1.
    virtual int32_t GetUntaggedHighlight() const = 0;
    virtual void SetUntaggedHighlight(int32_t value) = 0;
};
