#pragma once
// The runner's script commands that make and delete page items in the front document, as a user
// draws a frame, places a file into it and deletes items:
//
//   frame graphic|text PAGE X Y W H   a frame on the page (1 is the document's first page) at X Y
//                                     from the page's top-left corner, W by H points, on the
//                                     active layer; prints "frame: UID"
//   place FRAME FILE                  places the file into the frame ("selected": the one
//                                     selected item) (an image or EPS as a
//                                     graphic, a text file into the frame's story); prints
//                                     "place: UID" of the placed graphic or story
//   delete UID...                     deletes the page items as the user's edit (one undo step,
//                                     seen by the command interceptors); prints "delete: UID..."
//                                     or "delete: refused" when an interceptor took it over

#include "host/kernel/HostTypes.h"
#include "runner/RunnerScript.h"

#include <map>
#include <string>
#include <vector>

// Command -> (fewest, most) arguments.
const std::map<std::string, std::pair<std::size_t, std::size_t>>& PageItemCommandArity();
// Throws std::runtime_error for a command it cannot carry out.
void RunPageItemScriptCommand(const std::vector<std::string>& words, RunnerScript::Context& context,
                              std::ostream& out);
// A page item of the front document named by a script: its UID, or "selected" for the one item
// the user selected (a script that found the frame by a click rather than by its UID).
host::UID PageItemNamed(const std::string& word, host::Session& session);
