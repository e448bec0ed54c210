#pragma once
// Pairs the annotation tools with their trackers on the layout view, in the host's tracker
// factory. The host makes it from the plug-in's resource file, as it makes the tools and the
// trackers' classes.

#include "host/ui/Tracker.h"

class AnnotTrackerRegister : public host::CPMUnknown<host::ITrackerRegister>
{
public:
    explicit AnnotTrackerRegister(host::HostObject* boss = nullptr) : CPMUnknown(boss) {}

    void Register(host::TrackerFactory& factory) override;
    void Unregister(host::TrackerFactory&) override {}
};
