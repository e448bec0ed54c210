/*
 * Keeps one SessionHooks per session in a map keyed by the session's address.
 */
#include "host/kernel/SessionHooks.h"

#include <map>
#include <memory>

namespace host
{
namespace
{
// Main thread only, as every session call.
std::map<const Session*, std::unique_ptr<SessionHooks>>& Hooks()
{
    static std::map<const Session*, std::unique_ptr<SessionHooks>> hooks;
    return hooks;
}
} // namespace

SessionHooks& SessionHooks::Of(Session& session)
{
    auto& slot = Hooks()[&session];
    if (!slot)
        slot = std::make_unique<SessionHooks>();
    return *slot;
}

void SessionHooks::Release(Session& session)
{
    // Without this, a later session at the same address would be given these hooks.
    Hooks().erase(&session);
}
} // namespace host
