#pragma once
// The interactive tool machinery of a session's host: the tool box of plug-in tools, the tracker
// factory and the key-event dispatcher. Made with the session the first time it is asked for and
// gone with it; tools are switched through ActivateTool, so the tool that leaves is deselected
// and the one that comes is selected.

#include "host/ui/EventDispatcher.h"
#include "host/ui/ToolBox.h"
#include "host/ui/Tracker.h"

namespace host
{
class Session;

struct TARVO_HOST_API SessionTools
{
    ToolBox toolBox;
    TrackerFactory trackers;
    EventDispatcher events;

    static SessionTools& Of(Session& session);
    // The session's destructor lets them go.
    static void Release(Session& session);
    // The application's active tool, with the plug-in tools told.
    static void ActivateTool(Session& session, ToolClass tool);
};
} // namespace host
