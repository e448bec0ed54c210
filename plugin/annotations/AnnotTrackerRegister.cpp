#include "plugin/annotations/AnnotTrackerRegister.h"

#include "plugin/annotations/AnnotCreateTrackers.h"
#include "plugin/annotations/AnnotSelectTracker.h"
#include "plugin/annotations/AnnotToolIDs.h"
#include "plugin/annotations/AnnotTools.h"

#include "host/kernel/Session.h"
#include "host/ui/SessionTools.h"

#include <array>

namespace
{
struct Pairing
{
    uint32_t tool;
    uint32_t tracker;
};
constexpr std::array<Pairing, 3> kPairings{{{kAnnotTextToolClass, kAnnotTextTrackerClass},
                                            {kAnnotSketchToolClass, kAnnotSketchTrackerClass},
                                            {kAnnotSelectToolClass, kAnnotSelectTrackerClass}}};

template <class Tracker>
host::TrackerFactory::Creator Make()
{
    return [] { return std::make_unique<Tracker>(); };
}
} // namespace

void AnnotTrackerRegister::Register(host::TrackerFactory& factory)
{
    for (const Pairing& pairing : kPairings)
        factory.InstallTracker(host::kLayoutWidgetClass, pairing.tool, pairing.tracker);
}

void AnnotTrackerRegister::Install(host::Session& session)
{
    host::SessionTools& tools = host::SessionTools::Of(session);
    tools.toolBox.AddTool(kAnnotTextToolClass, std::make_unique<AnnotTextTool>());
    tools.toolBox.AddTool(kAnnotSketchToolClass, std::make_unique<AnnotSketchTool>());
    tools.toolBox.AddTool(kAnnotSelectToolClass, std::make_unique<AnnotSelectTool>());
    tools.trackers.AddTrackerClass(kAnnotTextTrackerClass, Make<AnnotTextTracker>());
    tools.trackers.AddTrackerClass(kAnnotSketchTrackerClass, Make<AnnotSketchTracker>());
    tools.trackers.AddTrackerClass(kAnnotSelectTrackerClass, Make<AnnotSelectTracker>());
    AnnotTrackerRegister().Register(tools.trackers);
}

void AnnotTrackerRegister::Remove(host::Session& session)
{
    host::SessionTools& tools = host::SessionTools::Of(session);
    const host::ScopedExecutionContext context(session);
    for (const Pairing& pairing : kPairings)
        if (session.GetApplication().GetActiveTool() == pairing.tool)
            host::SessionTools::ActivateTool(session, host::kTextToolClass);
    for (const Pairing& pairing : kPairings)
    {
        tools.trackers.RemoveTracker(host::kLayoutWidgetClass, pairing.tool);
        tools.trackers.RemoveTrackerClass(pairing.tracker);
        tools.toolBox.RemoveTool(pairing.tool);
    }
}
