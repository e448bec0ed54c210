#pragma once
// The runner's script command for the virtual-path import palette, as a user works it:
//
//   vpath path ID        chooses the virtual path ID in the palette's combo (0: none)
//   vpath tag TEXT...    types the registration tag (the rest of the line)
//   vpath import         presses Import
//
// Each prints "vpath: path <combo text> | tag <text> | import enabled|disabled" afterwards.

#include <ostream>
#include <string>
#include <vector>

// Throws std::runtime_error when the palette is not there or the line is not understood.
void RunImportScriptCommand(const std::vector<std::string>& words, std::ostream& out);
