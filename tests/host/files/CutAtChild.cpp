/*
 * Builds command lines that run a child program under the preloaded library; nothing is run here.
 * CutAtCall turns its call and count into variables and hands them to Preloaded, which puts every
 * variable before the child's own words.
 */
#include "tests/host/files/CutAtChild.h"

#include <cstdlib>

namespace cutat
{
std::vector<std::string> Preloaded(const std::vector<std::string>& environment,
                                   const std::vector<std::string>& child)
{
    // A sanitizer's run time may come after the library.
    const char* sanitizer = std::getenv("ASAN_OPTIONS");
    const std::string library = TARVO_CUT_AT_LIBRARY;
    // env reads assignments up to the first other word, so the environment must precede the child.
    // With ASAN_OPTIONS=a=1 set, the child gets a=1:verify_asan_link_order=0.
    std::vector<std::string> command{
        "env", "LD_PRELOAD=" + library,
        "ASAN_OPTIONS=" + (sanitizer != nullptr ? std::string(sanitizer) + ":" : std::string()) +
            "verify_asan_link_order=0"};
    command.insert(command.end(), environment.begin(), environment.end());
    command.insert(command.end(), child.begin(), child.end());
    return command;
}

std::vector<std::string> CutAtCall(const std::string& call, int nth, const std::vector<std::string>& child,
                                   std::vector<std::string> environment)
{
    environment.insert(environment.end(), {"TARVO_CUT_AT=" + call, "TARVO_CUT_NTH=" + std::to_string(nth)});
    return Preloaded(environment, child);
}

const std::vector<NameLimit>& NameLimits()
{
    static const std::vector<NameLimit> limits{{"as this file system reports", {}},
                                               {"as FAT and exFAT report", {"TARVO_NAME_MAX=1530"}}};
    return limits;
}
} // namespace cutat
