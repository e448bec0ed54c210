#pragma once
// The commands of tarvo-media, one function each; the result is the program's exit status.

#include <string>
#include <vector>

namespace media_tool
{
using Arguments = std::vector<std::string>;

// render PDF PAGE|all SCALE OUT.png|- [X0,Y0,X1,Y1]
int Render(const Arguments& args);
// optimize IN DPI [QUALITY] OUT
int Optimize(const Arguments& args);
// thumbs SOURCE (into the current folder)
int Thumbs(const Arguments& args);
// gs [--verbose] DECODER[:ENCODER] IN OUT
int Ghostscript(const Arguments& args);

int Usage();
} // namespace media_tool
