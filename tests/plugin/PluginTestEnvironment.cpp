// The plug-in tests run on the test's main thread as the host's main thread, with JUCE up.
#include "common/Folders.h"
#include "common/Logger.h"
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
        // Where the plug-in's load puts it; steps that fail before any load log there too.
        Logger::Instance().SetFolder(std::filesystem::path(GetHomeFolder()) / "tarvologs");
        juce_ = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
    }
    void TearDown() override { juce_.reset(); }

private:
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> juce_;
};

const auto* const environment = testing::AddGlobalTestEnvironment(new JuceEnvironment);
} // namespace
