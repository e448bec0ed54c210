// JUCE's message thread for these tests is the test's main thread, as it is the host's main
// thread in the runner.
#include "host/ui/XDisplay.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

namespace
{
class JuceEnvironment : public testing::Environment
{
public:
    void SetUp() override
    {
        host::InstallTolerantXErrorHandler();
        juce_ = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
    }
    void TearDown() override { juce_.reset(); }

private:
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> juce_;
};

const auto* const environment = testing::AddGlobalTestEnvironment(new JuceEnvironment);
} // namespace
