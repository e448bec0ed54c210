// The tests' message loop: pumped until a condition holds, and no longer; or for a set time.
#include "tests/support/Pump.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

namespace
{
using namespace std::chrono_literals;

// The flag is shared with the queued callback, which may run after a failed wait. Returning within
// 10 s of a 20 s limit shows that the condition ended the wait; a condition that never holds must
// use up its full 100 ms.
TEST(Pump, PumpUntilReturnsOnceTheConditionHoldsAndFalseAtTheLimit)
{
    auto delivered = std::make_shared<bool>(false);
    juce::MessageManager::callAsync([delivered] { *delivered = true; });
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(PumpUntil([&] { return *delivered; }, 20s));
    EXPECT_LT(std::chrono::steady_clock::now() - start, 10s) << "returned as the condition held";

    const auto again = std::chrono::steady_clock::now();
    EXPECT_FALSE(PumpUntil([] { return false; }, 100ms));
    EXPECT_GE(std::chrono::steady_clock::now() - again, 100ms);
}

// The message arrives early in the 100 ms, yet the loop must go on to the end: delivery alone must
// not cut it short.
TEST(Pump, PumpForRunsTheLoopForTheWholeDuration)
{
    auto delivered = std::make_shared<bool>(false);
    juce::MessageManager::callAsync([delivered] { *delivered = true; });
    const auto start = std::chrono::steady_clock::now();
    PumpFor(100ms);
    EXPECT_GE(std::chrono::steady_clock::now() - start, 100ms);
    EXPECT_TRUE(*delivered);
}
} // namespace
