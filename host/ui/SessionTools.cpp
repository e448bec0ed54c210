/*
 * Keeps one set of tools per session in a map keyed by the session's address, so Release must run
 * before another session can reuse that address.
 */
#include "host/ui/SessionTools.h"

#include "host/kernel/Session.h"

#include <map>
#include <memory>

namespace host
{
namespace
{
// Main thread only, as every session call.
std::map<const Session*, std::unique_ptr<SessionTools>>& Tools()
{
    static std::map<const Session*, std::unique_ptr<SessionTools>> tools;
    return tools;
}
} // namespace

SessionTools& SessionTools::Of(Session& session)
{
    auto& slot = Tools()[&session];
    if (!slot)
        slot = std::make_unique<SessionTools>();
    return *slot;
}

void SessionTools::Release(Session& session)
{
    Tools().erase(&session);
}

void SessionTools::ActivateTool(Session& session, ToolClass tool)
{
    Application& app = session.GetApplication();
    // Read before SetActiveTool overwrites it, since Switch needs both the leaving and the coming
    // tool.
    const ToolClass from = app.GetActiveTool();
    app.SetActiveTool(tool);
    Of(session).toolBox.Switch(from, tool);
}
} // namespace host
