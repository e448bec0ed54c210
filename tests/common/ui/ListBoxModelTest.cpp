// The list models: items and keys, painting in the look-and-feel's row colours, and the
// check list's rows with their tick boxes.
#include "common/ui/NorlaSimpleListBoxModel.h"
#include "common/ui/TarvoBasicWidgets.h"
#include "common/ui/TarvoCheckListBoxModel.h"
#include "common/ui/TarvoColourId.h"
#include "tests/common/ui/UiTestSupport.h"

#include <gtest/gtest.h>

namespace
{
// Checks the list models at three levels: their data alone, single rows painted into an image, and
// a real window that receives a click. The tests share one set of four rows, two of them with the
// same pair of keys, so row numbers and colours in the expectations follow from the order of the
// calls here. A model works without an owner, but then finds no list box and paints no row
// background; the panel below supplies both. Each test declares the model before the panel,
// because the list box points to the model.
void AddThree(NorlaSimpleListBoxModel& model)
{
    model.AddItem("first", 1, 10, false);
    model.AddItem("second", 2, 20, true);
    model.AddItem("twin", 3, 30, false);
    model.AddItem("twin again", 3, 30, false);
}

// Calls the model's paint method directly, with no list box or window needed. Callers read the
// corner at (99, 0) for the background, as it lies away from the text.
juce::Image PaintRow(NorlaSimpleListBoxModel& model, int row, bool selected, int width = 100, int height = 20)
{
    // Cleared to transparent, so an alpha above 0 means that the model painted there.
    juce::Image image(juce::Image::ARGB, width, height, true);
    juce::Graphics g(image);
    model.paintListBoxItem(row, g, width, height, selected);
    return image;
}

// A panel that owns a list box showing the model, as a dialog would.
struct ListPanel : juce::Component
{
    ListPanel(NorlaSimpleListBoxModel& model) : list("list", &model)
    {
        addAndMakeVisible(list);
        setSize(200, 120);
        list.setBounds(getLocalBounds());
        list.setRowHeight(22);
        // Lets the model find its list box: GetListBox() gives null without an owner and this
        // panel's list with one.
        model.SetOwnerDialog(this);
    }
    TarvoListBox list;
};
} // namespace

TEST(NorlaSimpleListBoxModel, ItemsKeysAndCheckedFlags)
{
    NorlaSimpleListBoxModel model(false, true);
    // An item with key 0 or an empty text is dropped without an error, so the row count stays 0.
    model.AddItem("no key", 0, 1, true);
    model.AddItem("", 5, 1, true);
    EXPECT_EQ(model.getNumRows(), 0);
    AddThree(model);
    EXPECT_EQ(model.getNumRows(), 4);
    EXPECT_EQ(model.GetItemText(1), "second");
    EXPECT_EQ(model.GetItemText(9), "");
    EXPECT_EQ(model.GetItem(-1), nullptr);

    // A marker value: an index just outside the four rows, -1 or 4, must leave the caller's key
    // unwritten.
    int key = 77;
    for (int index : {-1, 4})
    {
        EXPECT_FALSE(model.IsChecked(index, &key));
        EXPECT_EQ(key, 77);
    }
    EXPECT_TRUE(model.IsChecked(1, &key));
    EXPECT_EQ(key, 2);
    model.SetChecked(7, true); // ignored
    model.SetCheckedByKey(true, 3, 30);
    EXPECT_TRUE(model.IsChecked(2));
    EXPECT_FALSE(model.IsChecked(3)); // only the first of two sharing the keys
    // Both keys must match: 3 fits the last two rows, but 31 fits neither, so nothing is ticked.
    model.SetCheckedByKey(true, 3, 31);
    EXPECT_FALSE(model.IsChecked(3));
    EXPECT_EQ(model.GetListBox(), nullptr);
    EXPECT_FALSE(model.ListHasFocus(true));
}

TEST(NorlaSimpleListBoxModel, WithoutOwnerARowShowsItsTextWithoutColoursOfItsOwn)
{
    NorlaSimpleListBoxModel model(true, true);
    AddThree(model);
    const juce::Image row = PaintRow(model, 1, true);
    // No background: the corner stays transparent; the text and tick are drawn (default black).
    EXPECT_EQ(row.getPixelAt(99, 0).getAlpha(), 0);
    bool inked = false;
    for (int x = 20; x < 60; ++x)
        for (int y = 0; y < 20; ++y)
            inked |= row.getPixelAt(x, y).getAlpha() > 0;
    EXPECT_TRUE(inked);
    EXPECT_EQ(PaintRow(model, 9, true).getPixelAt(50, 10).getAlpha(), 0); // out of range: nothing
}

TEST(NorlaSimpleListBoxModel, RowsTakeTheLookAndFeelsRowColoursAndAnUnfocusedSelectionFades)
{
    InstalledLookAndFeel lookAndFeel;
    // Three pure colours, so that the corner pixel alone tells which fill was used: row 0 is even
    // and red, row 1 odd and green, a selected row blue.
    lookAndFeel.Get().setColour(TarvoColourId::SelectedRowFill, juce::Colour(0xff0000ff));
    lookAndFeel.Get().setColour(TarvoColourId::OddRowFill, juce::Colour(0xff00ff00));
    lookAndFeel.Get().setColour(TarvoColourId::EvenRowFill, juce::Colour(0xffff0000));
    NorlaSimpleListBoxModel model(false, true);
    AddThree(model);
    ListPanel panel(model);
    EXPECT_EQ(model.GetListBox(), &panel.list);
    EXPECT_EQ(PaintRow(model, 0, false).getPixelAt(99, 0), juce::Colour(0xffff0000));
    EXPECT_EQ(PaintRow(model, 1, false).getPixelAt(99, 0), juce::Colour(0xff00ff00));
    const juce::Colour selected = PaintRow(model, 2, true).getPixelAt(99, 0);
    // The image stores colours multiplied by their alpha, so reading blue back can be off by
    // rounding. The alpha of 0.6 * 255 = 153 also shows that no opaque row fill lies beneath the
    // highlight, which would give 255.
    EXPECT_NEAR(selected.getBlue(), 255, 3);
    EXPECT_NEAR(selected.getAlpha(), 153, 1); // 60 % while the list has no focus

    // Only the second flag differs from the model above; with it off, selected row 2 keeps its
    // even-row red.
    NorlaSimpleListBoxModel plain(false, false);
    AddThree(plain);
    ListPanel other(plain);
    EXPECT_EQ(PaintRow(plain, 2, true).getPixelAt(99, 0), juce::Colour(0xffff0000)); // no highlight
}

TEST(TarvoCheckListBoxModel, RowComponentPlacesTheToggleAndTheText)
{
    TarvoCheckListBoxModel model;
    AddThree(model);
    // With no component to reuse the model creates one, and the caller owns it.
    std::unique_ptr<juce::Component> row(model.refreshComponentForRow(1, false, nullptr));
    auto* wrapper = dynamic_cast<TarvoCheckListBoxModel::InternalCheckWrapper*>(row.get());
    ASSERT_NE(wrapper, nullptr);
    struct Size
    {
        int width, height;
        juce::Rectangle<int> toggle;
    };
    // The bounds fit a width of min(22, width - 4) and a height of height - 2, neither below 0: a
    // row 26 wide still gives 22, one 20 wide gives 16, and 2 x 1 gives an empty toggle.
    for (const Size& s : {Size{100, 22, {2, 1, 22, 20}}, Size{26, 22, {2, 1, 22, 20}},
                          Size{20, 22, {2, 1, 16, 20}}, Size{2, 1, {2, 1, 0, 0}}})
    {
        wrapper->setSize(s.width, s.height);
        EXPECT_EQ(wrapper->GetToggle().getBounds(), s.toggle) << s.width << "x" << s.height;
    }
    EXPECT_TRUE(wrapper->GetToggle().getToggleState());
    EXPECT_FALSE(wrapper->GetToggle().getWantsKeyboardFocus());
    EXPECT_FALSE(wrapper->getWantsKeyboardFocus());
    // Reused for another row, with that row's tick.
    EXPECT_EQ(model.refreshComponentForRow(0, false, row.get()), row.get());
    EXPECT_EQ(wrapper->GetRow(), 0);
    EXPECT_FALSE(wrapper->GetToggle().getToggleState());

    // The text starts at x = 29.
    wrapper->setSize(120, 22);
    const juce::Image image = Render(*wrapper);
    int firstInk = -1;
    // Starts at 24, where the toggle ends (2 + 22), so that the tick box's own ink is not taken
    // for text.
    for (int x = 24; x < 120 && firstInk < 0; ++x)
        for (int y = 0; y < 22; ++y)
            if (image.getPixelAt(x, y).getAlpha() > 0)
            {
                firstInk = x;
                break;
            }
    EXPECT_GE(firstInk, 29);
    EXPECT_LE(firstInk, 31);
}

TEST(TarvoCheckListBoxModel, AClickOnATickTicksSelectsAndKeepsTheFocusOnTheList)
{
    if (!host::IsDisplayAvailable())
        GTEST_SKIP() << "no X display";
    TarvoCheckListBoxModel model;
    AddThree(model);
    struct Recorder : NorlaSimpleListBoxModel::Listener
    {
        void ItemCheckChanged(int row, bool checked, NorlaSimpleListBoxModel&) override
        {
            changes.push_back({row, checked});
        }
        std::vector<std::pair<int, bool>> changes;
    } recorder;
    model.AddListener(&recorder);
    ListPanel panel(model);
    panel.addToDesktop(0);
    panel.setVisible(true);
    // The window system shows the window asynchronously, so the click has to wait for it.
    ASSERT_TRUE(PumpUntil([&] { return panel.isShowing(); }));
    // Creates the row components; row 2 is on screen, since four rows of 22 px take 88 of the 120.
    panel.list.updateContent();
    auto* row =
        dynamic_cast<TarvoCheckListBoxModel::InternalCheckWrapper*>(panel.list.getComponentForRowNumber(2));
    ASSERT_NE(row, nullptr);
    juce::ToggleButton& tick = row->GetToggle();
    ClickThroughPeer(tick, tick.getLocalBounds().getCentre());
    // Waits on the model, not on the button, so the whole path from click to stored tick has run
    // before the checks.
    EXPECT_TRUE(PumpUntil([&] { return model.IsChecked(2); }));
    EXPECT_EQ(panel.list.getSelectedRow(), 2);
    // Passing true also accepts focus on a child of the list, so the next line rules out the tick
    // itself.
    EXPECT_TRUE(panel.list.hasKeyboardFocus(true));
    EXPECT_FALSE(tick.hasKeyboardFocus(false));
    EXPECT_EQ(recorder.changes, (std::vector<std::pair<int, bool>>{{2, true}}));
    panel.removeFromDesktop();
}
