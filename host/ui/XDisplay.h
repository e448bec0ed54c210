#pragma once
// Real top-level windows on an X server without a window manager (Xvfb) make Xlib report
// BadAtom, and Xlib's default handler ends the process. The host installs a handler that logs
// and carries on instead, before JUCE opens the display.

#include "host/kernel/HostTypes.h"

namespace host
{
TARVO_HOST_API void InstallTolerantXErrorHandler();
// Whether an X display can be opened (DISPLAY set and a server answering).
TARVO_HOST_API bool IsDisplayAvailable();
} // namespace host
