#pragma once
// Named instants of the session's saves at which a test has the program die at once, as a crash
// would: with TARVO_SESSION_STOP_AT naming the instant, the process kills itself there. Without
// the variable nothing happens.

namespace tarvo::session
{
void StopHereWhenAsked(const char* instant);
} // namespace tarvo::session
