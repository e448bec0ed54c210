#pragma once
// A child program the host file tests run with the cut library preloaded (tests/support/cutat/):
// killed at a chosen call of a file write, or on a file system the library stands in for.

#include <string>
#include <vector>

namespace cutat
{
// The child's command, in the further environment given (TARVO_NAME_MAX=1530, ...).
std::vector<std::string> Preloaded(const std::vector<std::string>& environment,
                                   const std::vector<std::string>& child);

// The child killed at the Nth call asked for ("rename:before:x"), in the further environment.
std::vector<std::string> CutAtCall(const std::string& call, int nth, const std::vector<std::string>& child,
                                   std::vector<std::string> environment = {});

// The file systems a name's length is tried on: this one, as it reports its longest name, and
// FAT or exFAT, which Linux reports as taking 1530 bytes while they take 255 characters.
struct NameLimit
{
    const char* name;
    std::vector<std::string> environment;
};
const std::vector<NameLimit>& NameLimits();
} // namespace cutat
