// The choices of an image-description run: the defaults, the radio groups and the value a
// programmatic choice leaves; and a run the user cancels still refreshes the content palette.
#include "commonVrell/ContentManager/TarvoImageDescription.h"
#include "commonVrell/ContentManager/TarvoImageDescriptionDlg.h"
#include "commonVrell/document/WorkflowSeams.h"

#include "host/kernel/Session.h"
#include "host/ui/ScriptedFrontEnd.h"
#include "tests/support/Pump.h"
#include "tests/support/Snapshot.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

namespace
{
// Drives the dialog itself in one test, through its setters and through clicks on buttons found by
// component id, and reads the choices back from its getters. The other test runs the whole command
// with a scripted front end that answers for the user. The button lookup throws when an id is
// missing or names another kind of component, so the test ends with that id in the message instead
// of following a null pointer.
juce::ToggleButton& Toggle(juce::Component& dialog, const char* id)
{
    auto* toggle = dynamic_cast<juce::ToggleButton*>(dialog.findChildWithID(id));
    if (toggle == nullptr)
        throw std::runtime_error(std::string("no toggle ") + id);
    return *toggle;
}

TEST(ImageDescriptionDialog, StartsWithAllImagesAtLowResolutionAndFollowsTheRadioButtons)
{
    TarvoImageDescriptionDlg dialog;
    EXPECT_EQ(dialog.getWidth(), 400);
    EXPECT_EQ(dialog.getHeight(), 140);
    EXPECT_EQ(dialog.GetImagesToProcess(), 2);
    EXPECT_EQ(dialog.GetImageType(), 1);
    EXPECT_TRUE(Toggle(dialog, "aiImages.all").getToggleState());
    EXPECT_TRUE(Toggle(dialog, "aiImages.low").getToggleState());

    dialog.SetImagesToProcess(1);
    EXPECT_EQ(dialog.GetImagesToProcess(), 1);
    EXPECT_TRUE(Toggle(dialog, "aiImages.selected").getToggleState());
    EXPECT_FALSE(Toggle(dialog, "aiImages.all").getToggleState());

    Toggle(dialog, "aiImages.high").triggerClick();
    Toggle(dialog, "aiImages.all").triggerClick();
    // JUCE delivers a triggered click through the message queue, so both choices still have their
    // old values until the message loop has run.
    PumpFor(std::chrono::milliseconds(50));
    EXPECT_EQ(dialog.GetImageType(), 2);
    EXPECT_EQ(dialog.GetImagesToProcess(), 2);
    EXPECT_FALSE(Toggle(dialog, "aiImages.low").getToggleState());
    // Chooses the value already in force: setting a radio button that is on must leave it on.
    dialog.SetImagesToProcess(2);
    EXPECT_EQ(dialog.GetImagesToProcess(), 2);

    // The two groups stack inside the content area, each label over its two buttons, all above
    // the dialog's buttons.
    dialog.resized();
    EXPECT_LT(Toggle(dialog, "aiImages.all").getBottom(), Toggle(dialog, "aiImages.high").getY());
    EXPECT_EQ(Toggle(dialog, "aiImages.all").getY(), Toggle(dialog, "aiImages.selected").getY());
    EXPECT_LE(Toggle(dialog, "aiImages.low").getBottom(), dialog.GetButtonAreaBounds().getY());
    // Over the window's background, as its window shows it.
    juce::Image image(juce::Image::ARGB, dialog.getWidth(), dialog.getHeight(), true);
    {
        juce::Graphics g(image);
        g.fillAll(dialog.getLookAndFeel().findColour(juce::ResizableWindow::backgroundColourId));
        g.drawImageAt(dialog.createComponentSnapshot(dialog.getLocalBounds()), 0, 0);
    }
    WriteToGallery(image, "ai-image-description");
}

TEST(ImageDescriptionDialog, ACancelledRunStillRefreshesTheContentPalette)
{
    host::Session session;
    const host::ScopedExecutionContext context(session);
    auto scripted = std::make_unique<host::ScriptedFrontEnd>();
    // The reference is taken before the front end is moved into the session, which owns it from
    // then on; the object itself stays where it is, so the test can go on scripting it.
    host::ScriptedFrontEnd& ui = *scripted;
    session.GetUserInterface().SetFrontEnd(std::move(scripted));
    int refreshed = 0;
    // Declared after the counter and therefore destroyed before it, so the callback below does not
    // outlive the variable it changes.
    ScopedWorkflowSeams workflow;
    workflow->refreshContentPalette = [&refreshed] { ++refreshed; };
    host::Document& doc = session.GetApplication().NewDocument(L"Cancelled", 1);

    // The answer has to be waiting before the command opens its dialog; 0 is the cancel answer.
    ui.QueueDialogAnswer(0);
    TarvoImageDescription(VrellDocument(&doc, host::Database::kRootUID)).DescribeImages();
    EXPECT_EQ(refreshed, 1);
    const auto dialogs = ui.GetRecorded("dialog");
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs.front().title, L"AI image description");
}
} // namespace
