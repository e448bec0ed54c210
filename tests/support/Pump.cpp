#include "tests/support/Pump.h"

#include <juce_events/juce_events.h>

#include <algorithm>

namespace
{
// Short enough that a test goes on soon after its condition holds.
constexpr int kSliceMilliseconds = 5;
} // namespace

bool PumpUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!condition())
    {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        juce::MessageManager::getInstance()->runDispatchLoopUntil(kSliceMilliseconds);
    }
    return true;
}

void PumpFor(std::chrono::milliseconds duration)
{
    // JUCE's loop counts whole milliseconds of the wall clock and may end a little early: the
    // steady clock decides.
    const auto end = std::chrono::steady_clock::now() + duration;
    for (auto now = std::chrono::steady_clock::now(); now < end; now = std::chrono::steady_clock::now())
    {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(end - now).count();
        juce::MessageManager::getInstance()->runDispatchLoopUntil(static_cast<int>(std::max<long>(left, 1)));
    }
}

void PumpPending()
{
    PumpFor(std::chrono::milliseconds(20));
}
