#pragma once
// The runner's script commands for the layout view, sent to it as a user's mouse and keys:
//
//   mouse down|move|up X Y        a mouse event at the pasteboard point (points)
//   mouse abort                   ends the running tracker before mouse up (as Escape does)
//   drag X1 Y1 X2 Y2 [STEPS]      down at the first point, STEPS moves (10 when none) to the
//                                 second, up there
//   keys shift|alt|space on|off   holds the key (Alt is the Option key) across later commands
//   zoom F                        pixels per point; 0 fits the first spread again

#include "runner/RunnerScript.h"

#include <map>
#include <string>
#include <vector>

// Command -> (fewest, most) arguments.
const std::map<std::string, std::pair<std::size_t, std::size_t>>& LayoutCommandArity();
// Throws std::runtime_error for a command it cannot carry out.
void RunLayoutScriptCommand(const std::vector<std::string>& words, RunnerScript::Context& context);
