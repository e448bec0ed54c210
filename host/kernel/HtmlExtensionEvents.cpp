/*
 * Keeps one event hub per session in a process-wide map and delivers each event synchronously,
 * first to the observers and then to the listeners of its type. A listener is identified by type,
 * function and context together, an observer by the number it was given. Nothing here takes a
 * lock.
 */
#include "host/kernel/HtmlExtensionEvents.h"

#include <algorithm>
#include <map>
#include <memory>

namespace host
{
namespace
{
std::map<Session*, std::unique_ptr<HtmlExtensionEvents>>& All()
{
    static std::map<Session*, std::unique_ptr<HtmlExtensionEvents>> all;
    return all;
}
} // namespace

HtmlExtensionEvents& HtmlExtensionEvents::Of(Session& session)
{
    auto& slot = All()[&session];
    // A session's first request finds the null pointer that operator[] inserted; the hub made here
    // keeps its address until Release.
    if (!slot)
        slot = std::make_unique<HtmlExtensionEvents>();
    return *slot;
}

void HtmlExtensionEvents::Release(Session& session)
{
    // The key is only an address, so an entry left behind would pass its registrations to a later
    // session at the same address.
    All().erase(&session);
}

void HtmlExtensionEvents::AddEventListener(const std::string& type, Listener listener, void* context)
{
    // Adding the same triple again does not deliver twice, but it moves the listener to the end of
    // the order.
    RemoveEventListener(type, listener, context);
    listeners_.push_back({type, listener, context});
}

void HtmlExtensionEvents::RemoveEventListener(const std::string& type, Listener listener, void* context)
{
    std::erase_if(listeners_, [&](const Registration& r)
                  { return r.type == type && r.listener == listener && r.context == context; });
}

bool HtmlExtensionEvents::HasListener(const std::string& type) const
{
    return std::any_of(listeners_.begin(), listeners_.end(),
                       [&](const Registration& r) { return r.type == type; });
}

void HtmlExtensionEvents::DispatchEvent(const HtmlExtensionEvent& event)
{
    // Copies: a listener or an observer may add or remove registrations while it runs.
    const auto observers = observers_;
    for (const auto& [id, observer] : observers)
        observer(event);
    // Copied after the observers ran, so their changes to the listeners already count for this
    // event; changes made by a listener count from the next dispatch.
    const auto listeners = listeners_;
    for (const Registration& r : listeners)
        if (r.type == event.type)
            r.listener(event, r.context);
}

int HtmlExtensionEvents::AddObserver(Observer observer)
{
    observers_.emplace_back(nextObserver_, std::move(observer));
    return nextObserver_++;
}

void HtmlExtensionEvents::RemoveObserver(int id)
{
    std::erase_if(observers_, [id](const auto& entry) { return entry.first == id; });
}
} // namespace host
