#pragma once
// A look at a host file held open that only reads: whether it is still the file this program
// wrote, SQLite's own check of every page and index, what the file says it holds, and whether
// each black-box payload is there whole. The document's own utility tells the user the result.

#include "host/kernel/HostTypes.h"

#include <cstdint>
#include <string>
#include <vector>

namespace host
{
class HostFile;

struct HostFileReport
{
    // Each as the end of a sentence about the file; none for a sound file.
    std::vector<std::string> problems;
    int64_t objects = 0;
    // Black-box data kept in the file rather than in the document's tree.
    int64_t payloads = 0;
    int64_t bytes = 0;
};

class TARVO_HOST_API HostFileCheck
{
public:
    static HostFileReport Run(HostFile& file);
};
} // namespace host
