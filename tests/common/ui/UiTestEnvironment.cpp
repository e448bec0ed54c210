// The dialogs and layout managers run with JUCE up; each test ends once the work its helpers
// left to the message loop has run.
#include "tests/common/ui/UiTestSupport.h"
#include "tests/support/JuceTestEnvironment.h"

#include <gtest/gtest.h>

#include <iostream>

namespace
{
class PendingWorkDrain : public testing::EmptyTestEventListener
{
    void OnTestEnd(const testing::TestInfo& test) override
    {
        if (PendingWork::Count() > 0 && !PumpUntil([] { return PendingWork::Count() == 0; }))
            std::cerr << test.test_suite_name() << "." << test.name() << " left " << PendingWork::Count()
                      << " timers running\n";
    }
};

const auto* const environment = AddJuceTestEnvironment();
const auto* const drain = []
{
    auto* listener = new PendingWorkDrain;
    testing::UnitTest::GetInstance()->listeners().Append(listener);
    return listener;
}();
} // namespace
