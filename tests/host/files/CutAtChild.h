#pragma once
// A child program the host file tests run with the cut library preloaded (tests/support/cutat/):
// killed at a chosen call of a file write, or counting what it writes.

#include <string>
#include <vector>

namespace cutat
{
// The child's command, in the further environment given (TARVO_COUNT_WRITES=..., ...).
std::vector<std::string> Preloaded(const std::vector<std::string>& environment,
                                   const std::vector<std::string>& child);

// The child killed at the Nth call asked for ("rename:before:x"), in the further environment.
std::vector<std::string> CutAtCall(const std::string& call, int nth, const std::vector<std::string>& child,
                                   std::vector<std::string> environment = {});
} // namespace cutat
