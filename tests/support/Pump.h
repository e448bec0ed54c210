#pragma once
// JUCE's message loop run by a test on its main thread (JUCE's message thread in the test
// programs, as the host's main thread is in the runner): until what the test waits for has
// happened, or for a set time where a test checks that something does not happen.

#include <chrono>
#include <functional>

// Runs the message loop in short slices until the condition holds, and returns true as soon as
// it does. The limit only ends a failing test: false when the condition still does not hold then.
bool PumpUntil(const std::function<bool()>& condition,
               std::chrono::milliseconds limit = std::chrono::seconds(10));

// Runs the message loop for the whole duration, for a test that checks that something does not
// happen in that time.
void PumpFor(std::chrono::milliseconds duration);

// Delivers what is queued now and what follows at once (focus-loss messages, asynchronous updates):
// the loop runs for a moment (20 ms).
void PumpPending();
