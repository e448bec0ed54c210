#pragma once
// The runner's `annot` command on the front document's annotations, while no annotation tool
// of this build draws them:
//   annot dump                  one line per shape: spread index, kind, bounds, author, times, state
//   annot save | annot load     the side file "<document>.mvl" ("annot: saved PATH" / "annot: loaded PATH",
//                               or "annot: not saved" / "annot: not loaded")
//   annot add note SPREAD X Y W H TEXT...    a note as the text tool makes one, by the current author
//   annot add curve SPREAD X1 Y1 X2 Y2 ...   a curve through the points
//   annot select SPREAD N       selects the N-th shape of the spread

#include <ostream>
#include <string>
#include <vector>

// Throws std::runtime_error for a line it cannot carry out.
void RunAnnotScriptCommand(const std::vector<std::string>& words, std::ostream& out);
