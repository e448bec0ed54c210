#pragma once
// The runner's script commands for links, as the Links panel and the host's link machinery give
// them, and the lines the runner prints for link signals and the session's link notices:
//
//   linkspanel LINK...            the links (UIDs of the front document) selected in the Links
//                                 panel; none clears the panel's selection
//   linksignal ID LINK...         the host sends the link signal ID (one of its sixteen) about
//                                 the links of the front document
//
// Printed: "host: link signal 0x8C1C links 12 14" and "session: tag link 6 101 1" (object type,
// object id, tag index).

#include "runner/RunnerScript.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

const std::map<std::string, std::pair<std::size_t, std::size_t>>& LinkCommandArity();
// Throws std::runtime_error for a command it cannot carry out.
void RunLinkScriptCommand(const std::vector<std::string>& words, RunnerScript::Context& context);

// Prints every link signal the host sends and every link change the session is told of.
void PrintLinkNotices(host::Session& session, tarvo::session::TarvoSession& tarvoSession,
                      std::function<void(const std::string&)> print);
