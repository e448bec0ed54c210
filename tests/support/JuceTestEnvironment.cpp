#include "tests/support/JuceTestEnvironment.h"

#include "common/Folders.h"
#include "common/Logger.h"
#include "host/ui/XDisplay.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <xercesc/util/PlatformUtils.hpp>

namespace
{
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
    return testing::AddGlobalTestEnvironment(new JuceEnvironment(std::move(options)));
}
