// The look-and-feel: host-brightness schemes, colour ids, configured colours, typefaces from
// font files, alert buttons and the table header's sort arrow.
#include "common/ui/TarvoLookAndFeel.h"
#include "common/ui/TarvoColourId.h"
#include "common/ui/TarvoHostBrightnessScheme.h"
#include "tests/common/ui/UiTestSupport.h"

#include "common/Folders.h"
#include "common/TarvoClientConfig.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace
{
using Scheme = juce::LookAndFeel_V4::ColourScheme;

// One row of the boundary table: a packed RGB value to use as the host's panel colour and the
// scheme expected for it. The scheme is held as a function pointer and called only in the test
// body, so building the table needs no scheme object.
struct HostColourCase
{
    uint32_t hostColour;
    const Scheme& (*scheme)();
    const char* name;
};

// GoogleTest finds this overload by argument-dependent lookup when it prints a parameter. Without
// it a failing case would be shown as the raw bytes of the struct.
void PrintTo(const HostColourCase& c, std::ostream* out)
{
    *out << std::hex << c.hostColour << " " << c.name;
}

juce::Colour WindowBackground(const Scheme& scheme)
{
    return scheme.getUIColour(Scheme::UIColour::windowBackground);
}

// A window on the desktop that counts the look-and-feel changes it is told of.
class CountingWindow : public juce::Component
{
public:
    CountingWindow()
    {
        setSize(10, 10);
        // A component without a parent is reachable only through the Desktop's list of windows, so
        // it has to be on the desktop for a look-and-feel broadcast to find it.
        addToDesktop(0);
    }
    // One change may be told more than once, so tests compare this counter before and after a step
    // and do not expect an exact number.
    void lookAndFeelChanged() override { ++changes; }
    int changes = 0;
};

// The session is declared first, so it is current before the look-and-feel is installed and
// outlives it. Installing also resets the follower, which makes every parameter a first run that
// owes nothing to the colour of the case before.
class HostBrightness : public testing::TestWithParam<HostColourCase>
{
protected:
    CurrentSession session_;
    InstalledLookAndFeel lookAndFeel_;
};
} // namespace

TEST_P(HostBrightness, HostColourChoosesTheSchemeAndRegistersItsColours)
{
    const HostColourCase& c = GetParam();
    // The panel colour has to be in place before the follower runs, because the call takes no
    // argument and gets the colour from the current session.
    session_.Get().GetInterfaceColours().SetPanelColour(c.hostColour);
    TarvoLookAndFeel::FollowHostBrightness();
    const Scheme& expected = c.scheme();
    TarvoLookAndFeel& laf = lookAndFeel_.Get();
    EXPECT_EQ(laf.findColour(TarvoColourId::WindowBackground), WindowBackground(expected));
    EXPECT_EQ(laf.findColour(TarvoColourId::MenuText), expected.getUIColour(Scheme::UIColour::menuText));
    EXPECT_EQ(laf.findColour(TarvoColourId::SelectedRowFill),
              expected.getUIColour(Scheme::UIColour::highlightedFill));
    // This one does not come from the scheme: odd rows are fully transparent (alpha 0), whichever
    // scheme was chosen.
    EXPECT_EQ(laf.findColour(TarvoColourId::OddRowFill), juce::Colour(0x00000000));
    EXPECT_EQ(laf.findColour(juce::TableHeaderComponent::textColourId),
              expected.getUIColour(Scheme::UIColour::defaultText));
    EXPECT_EQ(laf.findColour(juce::TextButton::buttonColourId),
              expected.getUIColour(Scheme::UIColour::defaultFill));
    // The installed look-and-feel has a fixed scheme, and the title-bar ids stay unregistered
    // there. One that follows the desktop does register them, as the configured-colours test below
    // checks.
    EXPECT_FALSE(laf.isColourSpecified(TarvoColourId::TitleBarText));
    EXPECT_FALSE(laf.isColourSpecified(TarvoColourId::TitleBarBackground));
}

// Neighbouring rows stand on both sides of each boundary. The values behave as whole packed
// numbers, not as averages: 0x42C2C2 is still dark although its green and blue exceed those of
// 0x434343, and 0xD55554 and 0xD55555 differ by one step of blue yet get different schemes.
INSTANTIATE_TEST_SUITE_P(
    Boundaries, HostBrightness,
    testing::Values(HostColourCase{0x424242, &TarvoHostBrightnessScheme::Dark, "dark"},
                    HostColourCase{0x42C2C2, &TarvoHostBrightnessScheme::Dark, "dark"},
                    HostColourCase{0x434343, &TarvoHostBrightnessScheme::MediumDark, "medium dark"},
                    HostColourCase{0x868686, &TarvoHostBrightnessScheme::MediumDark, "medium dark"},
                    HostColourCase{0x878787, &TarvoHostBrightnessScheme::MediumLight, "medium light"},
                    HostColourCase{0xD55554, &TarvoHostBrightnessScheme::MediumLight, "medium light"},
                    HostColourCase{0xD55555, &TarvoHostBrightnessScheme::Light, "light"},
                    HostColourCase{0xF0F0F0, &TarvoHostBrightnessScheme::Light, "light"}));

TEST(HostBrightnessFollower, FirstRunAppliesEvenAtBlackAndAnUnchangedColourChangesNothing)
{
    // CountingWindow opens a real window, which needs an X display.
    if (!host::IsDisplayAvailable())
        GTEST_SKIP() << "no X display";
    CurrentSession session;
    InstalledLookAndFeel lookAndFeel;
    // The look-and-feel's own default before the first run is JUCE's dark scheme, so a
    // light colour first proves the run.
    lookAndFeel.Get().setColour(TarvoColourId::WindowBackground, juce::Colours::red);
    // Black is the number 0, the same as a remembered colour that was merely zero-initialised. The
    // first run must therefore not be skipped on the ground that nothing changed.
    session.Get().GetInterfaceColours().SetPanelColour(0x000000);
    CountingWindow window;
    EXPECT_FALSE(TarvoLookAndFeel::HasAppliedHostScheme());
    TarvoLookAndFeel::FollowHostBrightness();
    EXPECT_TRUE(TarvoLookAndFeel::HasAppliedHostScheme());
    EXPECT_EQ(lookAndFeel.Get().findColour(TarvoColourId::WindowBackground),
              WindowBackground(TarvoHostBrightnessScheme::Dark()));
    const int afterFirst = window.changes;
    EXPECT_GT(afterFirst, 0);

    // The panel colour is the same as in the run before, so no window may be told of a change.
    TarvoLookAndFeel::FollowHostBrightness();
    EXPECT_EQ(window.changes, afterFirst);

    session.Get().GetInterfaceColours().SetPanelColour(0xF0F0F0);
    TarvoLookAndFeel::FollowHostBrightness();
    EXPECT_GT(window.changes, afterFirst);
    EXPECT_EQ(lookAndFeel.Get().findColour(TarvoColourId::WindowBackground), juce::Colour(0xfff0f0f0));
}

TEST(HostBrightnessFollower, DoesNothingWithoutSessionOrWithAnotherLookAndFeel)
{
    // The follower's state is static and shared by the whole process, and no InstalledLookAndFeel
    // clears it here, so the test resets it itself at both ends.
    TarvoLookAndFeel::ResetHostBrightnessFollower();
    TarvoLookAndFeel::FollowHostBrightness(); // no session
    EXPECT_FALSE(TarvoLookAndFeel::HasAppliedHostScheme());
    CurrentSession session;
    juce::LookAndFeel_V4 other;
    juce::LookAndFeel::setDefaultLookAndFeel(&other);
    TarvoLookAndFeel::FollowHostBrightness();
    EXPECT_FALSE(other.isColourSpecified(TarvoColourId::WindowBackground));
    // JUCE does not own the default look-and-feel, so it is taken out before the local object goes
    // out of scope.
    juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
    TarvoLookAndFeel::ResetHostBrightnessFollower();
}

TEST(TarvoLookAndFeel, AlertButtonsAreTwentyFourPixelsHighAndComboTextShowsNoEditingOutline)
{
    TarvoLookAndFeel laf(true);
    EXPECT_EQ(laf.getAlertWindowButtonHeight(), 24);
    juce::AlertWindow alert("Tarvo", "Checked in.", juce::MessageBoxIconType::NoIcon);
    // The look-and-feel goes in before the button, because AlertWindow sizes its buttons from it
    // while they are being added.
    alert.setLookAndFeel(&laf);
    alert.addButton("OK", 1);
    juce::TextButton* button = nullptr;
    for (auto* child : alert.getChildren())
        if (auto* b = dynamic_cast<juce::TextButton*>(child))
            button = b;
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->getHeight(), 24);
    alert.setLookAndFeel(nullptr);

    juce::ComboBox combo;
    // The combo box never receives this label, so the test owns it and has to delete it.
    std::unique_ptr<juce::Label> label(laf.createComboBoxTextBox(combo));
    EXPECT_TRUE(label->getName().isEmpty());
    EXPECT_EQ(label->findColour(juce::Label::outlineWhenEditingColourId), juce::Colour(0x00000000));
}

TEST(TarvoLookAndFeel, TheSortArrowTakesTheHeaderTextColour)
{
    TarvoLookAndFeel laf(true);
    laf.setColourScheme(TarvoHostBrightnessScheme::Light());
    laf.ApplyColourScheme();
    juce::TableHeaderComponent header;
    header.setLookAndFeel(&laf);
    header.addColumn("Name", 1, 200);
    header.setSortColumnId(1, true);
    header.setSize(200, 24);
    const juce::Image image = Render(header);
    // The arrow sits in the 12-px square at the right end of the cell's text area.
    bool arrowInTextColour = false;
    // The header's text is drawn in the same black, so only the right end of the 200-px column is
    // searched, far from the word "Name". One exact match is enough, since antialiased edge pixels
    // blend with the background.
    for (int x = 180; x < 196; ++x)
        for (int y = 2; y < 22; ++y)
            arrowInTextColour |= image.getPixelAt(x, y) == juce::Colour(0xff000000);
    EXPECT_TRUE(arrowInTextColour);
    header.setLookAndFeel(nullptr);
}

namespace
{
// A preferences folder with a configuration file and a resources folder with fonts.
class ConfiguredLookAndFeel : public testing::Test
{
protected:
    ConfiguredLookAndFeel()
    {
        fs::create_directories(fonts_);
        SetResourcesFolder(resources_.wstring());
    }
    // The resources folder is a process-wide setting, and later tests must not be left pointing at
    // this test's temporary folder.
    ~ConfiguredLookAndFeel() override { SetResourcesFolder(L""); }

    void WriteConfig(const std::string& text) { WriteWholeFile(preferences_ / "TarvoClient.cfg", text); }
    // The tests need the URW base 35 fonts installed at this place. Without them copy_file throws
    // and the test fails.
    static fs::path SystemFont(const std::string& name)
    {
        return fs::path("/usr/share/fonts/opentype/urw-base35") / name;
    }
    void AddFont(const std::string& name) { fs::copy_file(SystemFont(name), fonts_ / name); }

    // The order of these members matters: each path is built from the ones above it, and the
    // environment variables from the paths. Destruction runs backwards, so the temporary folder
    // goes last.
    TempFolder temp_{"tarvo-laf"};
    fs::path preferences_ = temp_ / "config";
    fs::path resources_ = temp_ / "Resources";
    fs::path fonts_ = resources_ / "Fonts";
    ScopedEnv home_{"HOME", (temp_ / "home").string()};
    ScopedEnv preferencesEnv_{"XDG_CONFIG_HOME", preferences_.string()};
};
} // namespace

TEST_F(ConfiguredLookAndFeel, ColoursInDecimalHexAndOctalAgreeAndANonNumberKeepsTheBuiltInOne)
{
    // 0xff0000ff written three ways, and a text that is no number.
    const std::string colours = "WindowBackground=4278190335\nWidgetBackground=0xff0000ff\n"
                                "MenuBackground=037700000377\nOutline=blue\n";
    // Both sections get the same colours, so the first three checks hold whether the desktop is in
    // dark mode or not. As a number, 0xff0000ff is 4278190335, which is too large for a signed
    // 32-bit integer.
    WriteConfig("[DarkColourSheme]\n" + colours + "[LightColourSheme]\n" + colours);
    TarvoClientConfig config;
    TarvoLookAndFeel laf(false, config);
    const juce::Colour blue(0xff0000ff);
    EXPECT_EQ(laf.findColour(TarvoColourId::WindowBackground), blue);
    EXPECT_EQ(laf.findColour(TarvoColourId::WidgetBackground), blue);
    EXPECT_EQ(laf.findColour(TarvoColourId::MenuBackground), blue);
    const bool dark = juce::Desktop::getInstance().isDarkModeActive();
    // "blue" is no number, so the built-in outline colour stays, and that one does depend on the
    // desktop's mode.
    EXPECT_EQ(laf.findColour(TarvoColourId::Outline), juce::Colour(dark ? 0xff525252 : 0xffbdbdbd));
    // Following the desktop registers the title-bar colours too.
    EXPECT_EQ(laf.findColour(TarvoColourId::TitleBarText), juce::Colour(0xffa2a3a3));
    EXPECT_EQ(laf.findColour(TarvoColourId::TitleBarBackground), juce::Colour(0xff323332));
}

TEST_F(ConfiguredLookAndFeel, RegularFallsBackToTheFirstFontFileAndOtherStylesDoNot)
{
    AddFont("NimbusSans-Regular.otf");
    AddFont("C059-Roman.otf");
    WriteConfig("[DefaultFonts]\nRegularFilename=missing.otf\nBoldFilename=missing-bold.otf\n");
    TarvoClientConfig config;
    // The last argument allows the fallback. The configured file is missing, so C059-Roman.otf is
    // taken, although it was copied second, because it sorts before NimbusSans-Regular.otf.
    juce::Typeface::Ptr regular = TarvoLookAndFeel::LoadTypeface(config, L"Regular", true);
    ASSERT_NE(regular, nullptr);
    EXPECT_EQ(regular->getName(), "C059"); // the first file in name order
    EXPECT_EQ(TarvoLookAndFeel::LoadTypeface(config, L"Regular", false), nullptr);
    EXPECT_EQ(TarvoLookAndFeel::LoadTypeface(config, L"Bold", false), nullptr);

    TarvoLookAndFeel laf(true, config);
    const juce::Font bold(juce::Font::getDefaultSansSerifFontName(), 12.0f, juce::Font::bold);
    // No bold file: bold text is what the base gives, the regular face made default.
    EXPECT_EQ(laf.getTypefaceForFont(bold)->getName(), "C059");
    const juce::Font boldItalic(juce::Font::getDefaultSansSerifFontName(), 12.0f,
                                juce::Font::bold | juce::Font::italic);
    EXPECT_EQ(laf.getTypefaceForFont(boldItalic)->getName(), "C059");
}

TEST_F(ConfiguredLookAndFeel, AbsolutePathsWorkAndBoldItalicIsServedOnlyFromItsFoundFile)
{
    AddFont("NimbusSans-Regular.otf");
    // This file is not copied into the Fonts folder, so it can only be found through its absolute
    // path. The regular face is given by bare name and looked up in the folder.
    const fs::path boldItalic = SystemFont("NimbusSans-BoldItalic.otf");
    WriteConfig("[DefaultFonts]\nRegularFilename=NimbusSans-Regular.otf\nBoldItalicFilename=" +
                boldItalic.string() + "\n");
    TarvoClientConfig config;
    TarvoLookAndFeel laf(true, config);
    const juce::Font font(juce::Font::getDefaultSansSerifFontName(), 12.0f,
                          juce::Font::bold | juce::Font::italic);
    juce::Typeface::Ptr served = laf.getTypefaceForFont(font);
    ASSERT_NE(served, nullptr);
    EXPECT_EQ(served->getName(), "Nimbus Sans");
    // The style shows that the bold italic file itself was served, and not the regular face that
    // is also configured.
    EXPECT_EQ(served->getStyle(), "Bold Italic");
    const juce::Font regular(juce::Font::getDefaultSansSerifFontName(), 12.0f, juce::Font::plain);
    EXPECT_EQ(laf.getTypefaceForFont(regular)->getStyle(), "Regular");
}
