// The stop at a chosen instant of a save (SaveCut.h) in a program it is loaded into with
// LD_PRELOAD: TARVO_SAVE_CUT="INSTANT DOCUMENT-NAME" chooses it; nothing happens without it.
#include "tests/host/files/child/SaveCut.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <stdexcept>
#include <string>

namespace
{
__attribute__((constructor)) void StopSavesAtTheChosenInstant()
{
    const char* chosen = std::getenv("TARVO_SAVE_CUT");
    if (chosen == nullptr)
        return;
    const std::string words = chosen;
    const auto blank = words.find(' ');
    try
    {
        if (blank == std::string::npos)
            throw std::invalid_argument("TARVO_SAVE_CUT is \"INSTANT DOCUMENT-NAME\"");
        savecut::StopAt(words.substr(0, blank), words.substr(blank + 1));
    }
    catch (const std::exception& e)
    {
        std::fprintf(stderr, "save cut: %s\n", e.what());
        std::abort();
    }
}
} // namespace
