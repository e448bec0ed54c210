#pragma once
// How many rounds a long fault-finder runs: every round when asked for ("all", as the sanitizer
// builds' tests are, and when the program runs by hand), a few in the main build's test run
// (TARVO_STRESS_ROUNDS=few), so that every run still tries it.

#include <algorithm>
#include <cstdlib>
#include <string>

inline int StressRounds(int all, int few)
{
    const char* asked = std::getenv("TARVO_STRESS_ROUNDS");
    if (asked != nullptr && std::string(asked) == "few")
        return std::min(all, few);
    return all;
}
