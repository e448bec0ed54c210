#pragma once
// The runner's script commands for what runs outside the host beside it: the companion
// application and the stand-in content server.
//
//   companion ARGS...        runs tarvo-companion with the arguments, in the background (the
//                            host goes on serving it); "waitfor companion SECONDS" waits for it
//   standin stop TYPE        the stand-in server stops in the middle of the next command of
//                            that type it receives (it drops the connection and listens no more);
//                            returns once the server answers that the stop is in place
//   standin start            the stand-in server listens again; returns once it accepts
//
// The companion's output is printed when it has ended, each line as "companion: LINE", then
// "companion: exit N". The stand-in is the process TARVO_STANDIN_PID names, on the port
// TARVO_STANDIN_PORT (scripts/run sets both).

#include "runner/RunnerScript.h"

#include <map>
#include <string>
#include <vector>

const std::map<std::string, std::pair<std::size_t, std::size_t>>& OutsideCommandArity();
// Throws std::runtime_error for a command it cannot carry out.
void RunOutsideScriptCommand(const std::vector<std::string>& words, RunnerScript::Context& context);

// True once every companion the script started has ended; prints the output of those that did.
bool CompanionsEnded();
