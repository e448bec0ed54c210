// The session's HTML-extension events: a listener per type with its context, observers that see
// every event, and registrations changed by a listener while an event is delivered.
#include "host/kernel/HtmlExtensionEvents.h"
#include "host/kernel/Session.h"

#include <gtest/gtest.h>

namespace
{
// Collects what one listener was handed. A test passes its address as the context, so it must be
// alive whenever an event can reach that listener.
struct Heard
{
    std::vector<std::string> events;
};

// The context is cast back unchecked, so only a Heard pointer may be registered with this
// function. An event of type "ok" from "panel" with data "<math/>" becomes "ok|panel|<math/>".
void Note(const host::HtmlExtensionEvent& event, void* context)
{
    static_cast<Heard*>(context)->events.push_back(event.type + "|" + event.extensionId + "|" + event.data);
}

// A listener gets no reference to the events it is registered with, so it reaches them through the
// session of the execution context. With no current session it just notes the event and stays
// registered.
void NoteAndLeave(const host::HtmlExtensionEvent& event, void* context)
{
    Note(event, context);
    if (host::Session* session = host::GetExecutionContextSession())
        host::HtmlExtensionEvents::Of(*session).RemoveEventListener(event.type, &NoteAndLeave, context);
}

TEST(HtmlExtensionEvents, ListenersHearTheirTypeAndObserversHearEverything)
{
    host::Session session;
    auto& events = host::HtmlExtensionEvents::Of(session);
    Heard ok, other;
    std::vector<std::string> seen;
    events.AddEventListener("ok", &Note, &ok);
    events.AddEventListener("ok", &Note, &ok); // once only
    events.AddEventListener("other", &Note, &other);
    const int observer =
        events.AddObserver([&seen](const host::HtmlExtensionEvent& e) { seen.push_back(e.type); });

    events.DispatchEvent({"ok", 1, "IDSN", "panel", "<math/>"});
    events.DispatchEvent({"init", 1, "IDSN", "panel", "ref"});
    // One entry although the listener was added twice: type, function and context together
    // identify a registration.
    EXPECT_EQ(ok.events, std::vector<std::string>{"ok|panel|<math/>"});
    EXPECT_TRUE(other.events.empty());
    // No listener is registered for "init", yet the observer hears it.
    EXPECT_EQ(seen, (std::vector<std::string>{"ok", "init"}));
    EXPECT_TRUE(events.HasListener("ok"));

    events.RemoveEventListener("ok", &Note, &ok);
    events.RemoveObserver(observer);
    events.DispatchEvent({"ok", 1, "IDSN", "panel", "again"});
    EXPECT_EQ(ok.events.size(), 1u);
    EXPECT_EQ(seen.size(), 2u);
    EXPECT_FALSE(events.HasListener("ok"));
}

TEST(HtmlExtensionEvents, AListenerMayRemoveItselfWhileItHearsAnEvent)
{
    host::Session session;
    // NoteAndLeave finds the session through this context.
    const host::ScopedExecutionContext context(session);
    auto& events = host::HtmlExtensionEvents::Of(session);
    Heard heard;
    events.AddEventListener("ok", &NoteAndLeave, &heard);
    events.DispatchEvent({"ok", 1, "IDSN", "panel", "1"});
    events.DispatchEvent({"ok", 1, "IDSN", "panel", "2"});
    EXPECT_EQ(heard.events, std::vector<std::string>{"ok|panel|1"});
}
} // namespace
