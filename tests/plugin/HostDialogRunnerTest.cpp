// The plug-in's host dialog in tarvo-host, as a script opens it: its JUCE view shows the opaque
// main panel over the host's buttons, a snapshot of it is kept in the build's gallery, and OK
// ends it.
#include "tests/plugin/CompanionRunnerFixture.h"
#include "tests/support/Snapshot.h"

#include <gmock/gmock.h>

namespace fs = std::filesystem;
using testing::HasSubstr;

namespace
{
using host_dialog_runner = CompanionWithRunner;
} // namespace

TEST_F(host_dialog_runner, the_resource_dialog_shows_its_view_and_ends_with_ok)
{
    ServeDemoFixture();
    const fs::path shot = GalleryFolder() / "host-dialog-view.png";
    fs::remove(shot);
    const ProgramResult run = RunHostScript("opendialog JuceDialog\n"
                                            "ui dump dialog\n"
                                            "snapshot " +
                                            shot.string() +
                                            " dialog\n"
                                            "ui press ok\n"
                                            "opendialog JuceDialog\n"
                                            "ui press cancel\n"
                                            "quit\n");
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_THAT(run.out, HasSubstr("dialog: Tarvo\n")) << run.out;
    EXPECT_THAT(run.out, testing::Not(HasSubstr("Tarvo Error"))) << run.out;
    // The view's main panel fills the dialog's area over the buttons, at the resource's size.
    EXPECT_THAT(run.out, HasSubstr("- NorlaJuceDialogMainPanel 0,0,400,300 enabled")) << run.out;
    EXPECT_THAT(run.out, HasSubstr("ok juce::TextButton")) << run.out;
    EXPECT_THAT(run.out, HasSubstr("opendialog: JuceDialog ended with 1\n")) << run.out;
    EXPECT_THAT(run.out, HasSubstr("opendialog: JuceDialog ended with 0\n")) << run.out;

    const juce::Image image = juce::ImageFileFormat::loadFrom(juce::File(shot.string()));
    ASSERT_TRUE(image.isValid());
    EXPECT_EQ(image.getWidth(), 400);
    EXPECT_GT(image.getHeight(), 300);
    // The opaque panel paints the window background all over its area.
    const juce::Colour middle = image.getPixelAt(200, 150);
    EXPECT_EQ(image.getPixelAt(5, 5), middle);
    EXPECT_EQ(image.getPixelAt(395, 295), middle);
    EXPECT_EQ(middle.getAlpha(), 255);
}
