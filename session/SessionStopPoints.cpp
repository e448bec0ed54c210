/*
 * Raises SIGKILL, which runs no handlers or destructors, on an exact match; the variable is read
 * once per process.
 */
#include "session/SessionStopPoints.h"

#include <csignal>
#include <cstdlib>
#include <cstring>

namespace tarvo::session
{
void StopHereWhenAsked(const char* instant)
{
    static const char* const asked = std::getenv("TARVO_SESSION_STOP_AT");
    if (asked != nullptr && std::strcmp(asked, instant) == 0)
        std::raise(SIGKILL);
}
} // namespace tarvo::session
