/*
 * Keeps draw-event handlers in one list for all messages and calls those registered for a given
 * message. Registration does the ordering, so lookup and dispatch just walk the list. Handlers are
 * held as raw pointers that the dispatcher does not own.
 */
#include "host/output/DrawEvents.h"

#include "host/kernel/Session.h"

#include <algorithm>

namespace host
{
void DrawEventDispatcher::RegisterHandler(DrawMessageID message, IDrwEvtHandler* handler, uint32_t priority)
{
    if (handler == nullptr)
        return;
    const bool known =
        std::any_of(entries_.begin(), entries_.end(),
                    [&](const Entry& e) { return e.message == message && e.handler == handler; });
    if (known)
        return;
    // Stable: after every entry of the same or a higher priority.
    const auto at =
        std::find_if(entries_.begin(), entries_.end(),
                     [&](const Entry& e) { return e.message == message && e.priority < priority; });
    // The new entry goes before the first lower priority of its message, or at the end. With 10
    // and 5 registered, a 7 lands between them and another 5 comes last.
    entries_.insert(at, {message, handler, priority});
}

void DrawEventDispatcher::UnregisterHandler(DrawMessageID message, IDrwEvtHandler* handler)
{
    std::erase_if(entries_, [&](const Entry& e) { return e.message == message && e.handler == handler; });
}

std::vector<IDrwEvtHandler*> DrawEventDispatcher::GetHandlers(DrawMessageID message) const
{
    std::vector<IDrwEvtHandler*> handlers;
    for (const Entry& entry : entries_)
        if (entry.message == message)
            handlers.push_back(entry.handler);
    return handlers;
}

bool DrawEventDispatcher::Dispatch(DrawEventData& data) const
{
    // This loop runs over a copy, so a handler may register or unregister during the call; the
    // change counts from the next dispatch.
    for (IDrwEvtHandler* handler : GetHandlers(data.message))
    {
        try
        {
            if (handler->HandleDrawEvent(data.message, &data))
                return true;
        }
        catch (const std::exception& e)
        {
            if (Session* session = GetExecutionContextSession())
                session->Log(std::string("a draw-event handler failed: ") + e.what());
        }
    }
    return false;
}
} // namespace host
