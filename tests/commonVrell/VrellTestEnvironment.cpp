// JUCE's message thread for these tests is the test's main thread, as it is the host's main
// thread in the runner. The XML library is ready for the whole run, as the plug-in makes it
// ready when it loads: the session's content entities hold XML documents until it goes.
#include <juce_gui_basics/juce_gui_basics.h>

#include <xercesc/util/PlatformUtils.hpp>

#include <gtest/gtest.h>

namespace
{
class JuceEnvironment : public testing::Environment
{
public:
    void SetUp() override
    {
        juce_ = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
        xercesc::XMLPlatformUtils::Initialize();
    }
    void TearDown() override
    {
        xercesc::XMLPlatformUtils::Terminate();
        juce_.reset();
    }

private:
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> juce_;
};

const auto* const environment = testing::AddGlobalTestEnvironment(new JuceEnvironment);
} // namespace
