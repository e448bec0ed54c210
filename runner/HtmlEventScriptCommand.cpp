/*
 * Adds a printing observer to the session's HTML-extension events and dispatches events built from
 * script words through the same object.
 */
#include "runner/HtmlEventScriptCommand.h"

#include "host/kernel/HtmlExtensionEvents.h"
#include "host/kernel/Session.h"

int PrintHtmlEvents(host::Session& session, std::function<void(const std::string&)> print)
{
    return host::HtmlExtensionEvents::Of(session).AddObserver(
        [print = std::move(print)](const host::HtmlExtensionEvent& event)
        {
            std::string line = "htmlevent: " + event.type + " " + event.extensionId;
            if (!event.data.empty())
                line += " " + event.data;
            print(line);
        });
}

void RunHtmlEventCommand(host::Session& session, const std::vector<std::string>& words)
{
    // The words are read with at(), so a command without a type or an extension throws
    // std::out_of_range before anything is dispatched.
    host::HtmlExtensionEvent event{words.at(1), 1, "IDSN", words.at(2), {}};
    for (std::size_t i = 3; i < words.size(); ++i)
        event.data += (i > 3 ? " " : "") + words[i];
    const host::ScopedExecutionContext scope(session);
    host::HtmlExtensionEvents::Of(session).DispatchEvent(event);
}
