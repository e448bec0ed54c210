#pragma once
// An X server without a window manager (Xvfb) lacks the atoms a window manager creates
// (WM_STATE, WM_PROTOCOLS and the protocols it lists). JUCE looks those up only if they exist and
// then names the missing atom in its requests (the state asked at every move of a window, the
// protocols set on every new one), which the server refuses with BadAtom. The host creates them
// before JUCE opens the display, and installs an error handler that logs and carries on, where
// Xlib's own would end the process at the first harmless error.

#include "host/kernel/HostTypes.h"

namespace host
{
TARVO_HOST_API void InstallTolerantXErrorHandler();
// Creates the window manager's atoms on the display, when one answers, on a connection kept
// open for the rest of the process: a server resets its atoms once its last client has gone,
// and JUCE's connection may come only later.
TARVO_HOST_API void InternWindowManagerAtoms();
// Whether an X display can be opened (DISPLAY set and a server answering).
TARVO_HOST_API bool IsDisplayAvailable();
// Returns once the X server has carried out what JUCE asked of the desktop's windows, each shown
// one viewable (a window manager may take a moment to map it: at most two seconds), so that what
// is said of a window next holds on the screen for whoever looks or clicks there at once. JUCE
// leaves some of it (a temporary window's map, moves, hiding) in Xlib's buffer until its loop turns.
TARVO_HOST_API void WaitUntilTheServerShowsTheWindows();
} // namespace host
