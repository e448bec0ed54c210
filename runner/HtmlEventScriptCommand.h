#pragma once
// The runner's side of the HTML-extension events: every event dispatched is printed as
//   htmlevent: TYPE EXTENSION DATA
// and the script command `htmlevent TYPE EXTENSION [DATA...]` plays a panel that sends one (the
// data words joined by single spaces).

#include <functional>
#include <string>
#include <vector>

namespace host
{
class Session;
}

// Prints each event through `print`; returns the observer's number.
int PrintHtmlEvents(host::Session& session, std::function<void(const std::string&)> print);
void RunHtmlEventCommand(host::Session& session, const std::vector<std::string>& words);
