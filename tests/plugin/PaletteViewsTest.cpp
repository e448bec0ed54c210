// The plug-in's palette views inside the host's palettes: their panels, attached when the
// palette gets its window, kept across moves, sized by the UI scale.
#include "host/ui/PaletteViews.h"
#include "plugin/PluginLoginData.h"
#include "plugin/views/JuceView.h"
#include "tests/plugin/PluginFixture.h"

#include <gtest/gtest.h>

namespace
{
class PaletteViewsTest : public PluginFixture
{
protected:
    void SetUp() override
    {
        PluginFixture::SetUp();
        // The plug-in is loaded into whatever session is current, so the session has to be in
        // place before LoadPlugin.
        MakeSession(Settings(SessionMode::Server));
        LoadPlugin();
    }
    void TearDown() override
    {
        // Takes the plug-in out while the session and its palettes still exist; the base class
        // destroys them next.
        UnloadPlugin();
        PluginFixture::TearDown();
    }

    host::Palette& Palette(const wchar_t* name)
    {
        host::Palette* palette = session_->GetPalettes().Find(name);
        // Thrown rather than asserted, because a fatal gtest assertion cannot be used in a
        // function that returns a value. The test fails here instead of dereferencing null.
        if (palette == nullptr)
            throw std::runtime_error("no palette");
        return *palette;
    }
    host::PaletteViews& Views(const wchar_t* name)
    {
        // A cast to a reference throws std::bad_cast when the attachment is of another type, so a
        // wrong binding fails the test at once.
        return dynamic_cast<host::PaletteViews&>(*Palette(name).GetAttachment());
    }
    JuceView& View(const wchar_t* name) { return dynamic_cast<JuceView&>(*Views(name).GetView()); }
};
} // namespace

TEST(ScaledPanelBounds, KeepsThePositionAndDividesTheSizeTruncatingTowardZero)
{
    EXPECT_EQ(ScaledPanelBounds({0, 0, 300, 600}, 1.5), juce::Rectangle<int>(0, 0, 200, 400));
    // The position only loses its fraction, 10.7 to 10, and is not divided; the size goes from 300
    // by 600 to 200 by 400.
    EXPECT_EQ(ScaledPanelBounds({10.7, 20.2, 300, 600}, 1.5), juce::Rectangle<int>(10, 20, 200, 400));
    // 301 / 1.5 is 200.67 and 599 / 1.5 is 399.33; both are cut, not rounded, giving 200 and 399.
    EXPECT_EQ(ScaledPanelBounds({0, 0, 301, 599}, 1.5), juce::Rectangle<int>(0, 0, 200, 399));
}

TEST_F(PaletteViewsTest, EveryPaletteOfTheResourceFileIsMadeHiddenWithItsView)
{
    const std::vector<std::pair<const wchar_t*, const wchar_t*>> expected = {
        {L"Annotations", L"Annotations"},
        {L"Assets", L"Assets"},
        {L"Content", L"Content"},
        {L"Import", L"Virtual Path Import"},
        {L"ObjectProperties", L"Object Properties"},
        {L"TemplateBox", L"Template Box"},
        {L"TextInfo", L"Text Info"},
    };
    // Compared first, so a palette missing from the table below fails too, not only one that is
    // listed but absent.
    ASSERT_EQ(session_->GetPalettes().GetPalettes().size(), expected.size());
    for (const auto& [name, title] : expected)
    {
        EXPECT_EQ(Palette(name).GetTitle(), title);
        EXPECT_FALSE(Palette(name).IsShown());
        // No window yet, so no panel.
        EXPECT_EQ(View(name).GetComponent(), nullptr);
        EXPECT_NE(dynamic_cast<JucePanelView*>(Views(name).GetPanel()), nullptr);
    }
}

TEST_F(PaletteViewsTest, ShowingAttachesThePanelThatStaysAcrossHideDockAndFloat)
{
    host::Palette& palette = Palette(L"TextInfo");
    palette.Show();
    JuceIDPanel* panel = View(L"TextInfo").GetComponent();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getComponentID(), "ToolInfoPalette");
    EXPECT_TRUE(panel->isVisible());
    // The panel sits in the first subview of the content, not directly in the content itself.
    EXPECT_EQ(panel->getParentComponent(), host::GetFirstSubview(&palette.GetContent()));
    EXPECT_EQ(panel->getBounds(), palette.GetContent().getLocalBounds());
    EXPECT_EQ(panel->getNumChildComponents(), 1) << "the text area";

    palette.Hide();
    palette.Show();
    // Comparing pointers shows that the same panel is reused; one made anew on each Show would
    // lose its state.
    EXPECT_EQ(View(L"TextInfo").GetComponent(), panel);

    juce::Component dock;
    dock.setSize(260, 700);
    palette.Dock(dock);
    EXPECT_EQ(View(L"TextInfo").GetComponent(), panel);
    // Docking moves the palette's content under the dock, and the panel travels with it.
    EXPECT_EQ(palette.GetContent().getParentComponent(), &dock);
    palette.Float();
    EXPECT_EQ(View(L"TextInfo").GetComponent(), panel);

    // The drag source answers through the panel: the text-info panel drags nothing.
    auto* source =
        Views(L"TextInfo").GetViewObject().Query<NorlaIDCCDragDropSource>(host::kDragDropSourceIID);
    ASSERT_NE(source, nullptr);
    // The source has to hand out the live panel, which is why it is queried after the palette was
    // shown.
    EXPECT_EQ(source->GetPanel(), panel);
    juce::Path outline;
    EXPECT_FALSE(source->DoMakeDragOutlineRegion(outline));
}

TEST_F(PaletteViewsTest, ThePanelFollowsTheFrameAndAnswersTheSizeConstraint)
{
    host::Palette& palette = Palette(L"Import");
    // Without a panel there is nothing to limit the size, so the asked width comes back unchanged.
    EXPECT_DOUBLE_EQ(Views(L"Import").Constrain({100, 100}).x, 100); // no panel yet
    palette.Show();
    palette.GetContent().setSize(400, 500);
    // Resizing the content alone is enough; the test never sets the panel's own bounds.
    EXPECT_EQ(View(L"Import").GetComponent()->getBounds(), juce::Rectangle<int>(0, 0, 400, 500));
    const host::PMPoint accepted = Views(L"Import").Constrain({123.9, 456.2});
    // Once a panel exists the answer is in whole units: 123.9 becomes 123 and 456.2 becomes 456.
    EXPECT_DOUBLE_EQ(accepted.x, 123);
    EXPECT_DOUBLE_EQ(accepted.y, 456);

    // The asset palette's panel has a floor.
    Palette(L"Assets").Show();
    // Both sides lie below the minimum, so each is raised separately: 100 to 165 and 90 to 325.
    const host::PMPoint floor = Views(L"Assets").Constrain({100, 90});
    EXPECT_DOUBLE_EQ(floor.x, 165);
    EXPECT_DOUBLE_EQ(floor.y, 325);
}

TEST_F(PaletteViewsTest, TheServerPalettesMakeNoPanelInLocalMode)
{
    // SetUp loaded the plug-in into a server session; it has to leave that one before a local
    // session takes its place.
    UnloadPlugin();
    MakeSession(Settings(SessionMode::Local));
    LoadPlugin();
    // Attached after the new session exists, and let go by the fixture's tear-down.
    PluginLoginData::Attach(); // as the start-up does
    for (const wchar_t* name : {L"ObjectProperties", L"Import"})
    {
        Palette(name).Show();
        EXPECT_EQ(View(name).GetComponent(), nullptr) << juce::String(name);
        Palette(name).GetContent().setSize(300, 300);
        // The height of 90 passes through untouched, as it does before a panel is made; resizing
        // without a panel must also do no harm.
        EXPECT_DOUBLE_EQ(Views(name).Constrain({100, 90}).y, 90) << juce::String(name);
    }
    // A palette without the plug-in's mode check still gets its panel.
    Palette(L"TextInfo").Show();
    EXPECT_NE(View(L"TextInfo").GetComponent(), nullptr);
}
