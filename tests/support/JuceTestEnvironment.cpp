#include "tests/support/JuceTestEnvironment.h"

#include "common/Folders.h"
#include "common/Logger.h"
#include "host/ui/XDisplay.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <xercesc/util/PlatformUtils.hpp>

#include <cstdlib>
#include <iostream>

namespace
{
// JUCE's leak detector reports at exit, when the results are already in, through a failed
// assertion in its own header: this log fails the program then. Other messages are written as
// JUCE writes them without a log.
class LeakFailingLog final : public juce::Logger
{
public:
    void logMessage(const juce::String& message) override
    {
        std::cerr << message << std::endl;
        if (!message.contains("juce_LeakedObjectDetector.h"))
            return;
        std::cerr << "Objects of a class with JUCE's leak detector were never deleted (a Debug build names "
                     "the class)."
                  << std::endl;
        std::_Exit(EXIT_FAILURE);
    }
};

class JuceEnvironment : public testing::Environment
{
public:
    explicit JuceEnvironment(JuceTestOptions options) : options_(std::move(options)) {}

    void SetUp() override
    {
        if (options_.tolerateXErrors)
            host::InstallTolerantXErrorHandler();
        if (!options_.logFolderUnderHome.empty())
            Logger::Instance().SetFolder(std::filesystem::path(GetHomeFolder()) /
                                         options_.logFolderUnderHome);
        juce_ = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
        if (options_.readyXml)
            xercesc::XMLPlatformUtils::Initialize();
    }

    void TearDown() override
    {
        if (options_.readyXml)
            xercesc::XMLPlatformUtils::Terminate();
        juce_.reset();
    }

private:
    JuceTestOptions options_;
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> juce_;
};
} // namespace

testing::Environment* AddJuceTestEnvironment(JuceTestOptions options)
{
    // Never deleted: the leak detector's counters go after every static of the program.
    juce::Logger::setCurrentLogger(new LeakFailingLog());
    return testing::AddGlobalTestEnvironment(new JuceEnvironment(std::move(options)));
}
