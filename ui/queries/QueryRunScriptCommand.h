#pragma once
// The runner command that runs a stored query as a panel does, while no panel of this build runs
// one: `query run ID [FIRST] [VALUES]`. VALUES is the parameter text (the rest of the line);
// without it the parameters dialog asks. Prints "query: total N" and one "item: KIND ID NAME"
// line per result, or "query: not run" when the dialog was cancelled or the run failed.

#include <ostream>
#include <string>
#include <vector>

// Throws std::runtime_error for a line it cannot read.
void RunQueryScriptCommand(const std::vector<std::string>& words, std::ostream& out);
