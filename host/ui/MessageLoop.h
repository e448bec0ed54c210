#pragma once
// The host's turns of JUCE's message loop, its own and the modal ones: what a callback throws
// (a click's, a timer's, a posted call's) is told and the loop goes on, where JUCE would let it
// leave the loop and end the program with every open document's unsaved work.

#include "host/kernel/HostTypes.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <exception>
#include <string>

namespace host
{
// What was thrown, in words a user reads: "out of memory" for std::bad_alloc, the message of any
// other std::exception, "an error of unknown kind" for anything else.
TARVO_HOST_API std::wstring DescribeThrown(const std::exception_ptr& thrown);

// Runs the message loop for up to the time given, as runDispatchLoopUntil does. What a callback
// throws is told: a line in the session's log and an alert naming what failed. False once the
// loop has been told to stop.
TARVO_HOST_API bool DispatchMessages(int milliseconds);

// Runs the component's modal loop (entering its modal state first when it is not modal yet) as
// runModalLoop does, through DispatchMessages, and returns its result: a callback that throws
// while the dialog is up leaves it up.
TARVO_HOST_API int RunModalLoop(juce::Component& component);
} // namespace host
