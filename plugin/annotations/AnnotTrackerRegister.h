#pragma once
// Pairs the annotation tools with their trackers on the layout view, and makes the trackers
// known to the host's tracker factory. Install puts the tools into the tool box as well;
// Remove takes everything out again (the plug-in goes away).

#include "host/ui/Tracker.h"

namespace host
{
class Session;
}

class AnnotTrackerRegister : public host::ITrackerRegister
{
public:
    void Register(host::TrackerFactory& factory) override;
    void Unregister(host::TrackerFactory&) override {}

    static void Install(host::Session& session);
    static void Remove(host::Session& session);
};
