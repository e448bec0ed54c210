// The plug-in's look: installed at load with the fixed scheme, and following the host's
// interface colour on the idle call.
#include "common/ui/TarvoColourId.h"
#include "common/ui/TarvoLookAndFeel.h"
#include "plugin/NorlaIdleTask.h"
#include "plugin/PluginLoginData.h"
#include "tests/plugin/PluginFixture.h"

#include <juce_gui_basics/juce_gui_basics.h>

// Drives the idle task by hand, so each colour change is followed by exactly one call and the
// result is read from JUCE's default look and feel.
class PluginLookAndFeel : public PluginFixture
{
protected:
    void SetUp() override
    {
        PluginFixture::SetUp();
        // The follower's state is static and outlives a test, so it is reset before the plug-in
        // loads and again after teardown.
        TarvoLookAndFeel::ResetHostBrightnessFollower();
        LoadPlugin(true);
        PluginLoginData::Attach();
        task_ = std::make_unique<NorlaIdleTask>(nullptr);
    }
    void TearDown() override
    {
        // Undoes SetUp in reverse: the task goes first, then the login data, then the base
        // fixture.
        task_.reset();
        PluginLoginData::Detach();
        PluginFixture::TearDown();
        TarvoLookAndFeel::ResetHostBrightnessFollower();
    }
    juce::Colour WindowBackground() const
    {
        return juce::LookAndFeel::getDefaultLookAndFeel().findColour(TarvoColourId::WindowBackground);
    }

    std::unique_ptr<NorlaIdleTask> task_;
};

TEST_F(PluginLookAndFeel, OneIdleCallAfterANewInterfaceColourRegistersItsScheme)
{
    // The cast yields null if the default look and feel is of another type, so it also proves that
    // loading installed the plug-in's own.
    auto* installed = dynamic_cast<TarvoLookAndFeel*>(&juce::LookAndFeel::getDefaultLookAndFeel());
    ASSERT_NE(installed, nullptr);
    EXPECT_TRUE(installed->IsFixedScheme());
    EXPECT_FALSE(installed->isColourSpecified(TarvoColourId::TitleBarText));

    session_->GetInterfaceColours().SetPanelColour(0xF0F0F0);
    task_->RunTask(0, nullptr);
    EXPECT_EQ(WindowBackground(), juce::Colour(0xfff0f0f0));

    // A second, darker colour shows that the task keeps following after its first change. The host
    // value has no alpha, and the expected colour is opaque: 0x535353 becomes 0xff535353.
    session_->GetInterfaceColours().SetPanelColour(0x535353);
    task_->RunTask(0, nullptr);
    EXPECT_EQ(WindowBackground(), juce::Colour(0xff535353));
}
