// The box layout manager: minimum sizes, shares of the extra space, borders, alignment, kept
// aspect ratios, hidden entries, nested managers and the natural minimum of each widget kind.

#include "common/ui/TarvoBoxLayoutManager.h"

#include <gtest/gtest.h>

namespace
{
using Item = TarvoLayoutManager::ItemLayout;
// The border flags pick the sides and the last argument of AddComponent gives the width, so a
// width without a border flag has no effect.
constexpr int kAll = TarvoLayoutManager::kAllBorders;

// A visible component of the size: only visible components take part in a layout.
void Sized(juce::Component& component, int width, int height)
{
    component.setSize(width, height);
    component.setVisible(true);
}
} // namespace

// The minimum of 30 comes off the height of 300 first, then the shares 1 and 2 divide the
// remaining 270. Each entry takes its part of what is still left, and its shares then leave the
// total. The fixed entry has no kExpand, so it keeps its width of 100.
TEST(TarvoBoxLayoutManager, FixedEntriesKeepTheirMinimumAndTheOthersShareTheRest)
{
    juce::Component fixed, one, two;
    Sized(fixed, 100, 30);
    Sized(one, 50, 20);
    Sized(two, 50, 20);
    TarvoBoxLayoutManager box(TarvoBoxLayoutManager::kVertical);
    box.AddComponent(&fixed, 0, 0, 0);
    box.AddComponent(&one, 1, TarvoLayoutManager::kExpand, 0);
    box.AddComponent(&two, 2, TarvoLayoutManager::kExpand, 0);
    box.SetDimension(10, 5, 400, 300);
    EXPECT_EQ(box.GetFixedTotal(), 30);
    EXPECT_EQ(box.GetStretchTotal(), 3);
    EXPECT_EQ(fixed.getBounds(), juce::Rectangle<int>(10, 5, 100, 30));
    EXPECT_EQ(one.getBounds(), juce::Rectangle<int>(10, 35, 400, 90)) << "270 x 1 / 3";
    EXPECT_EQ(two.getBounds(), juce::Rectangle<int>(10, 125, 400, 180)) << "180 x 2 / 2";
}

// Three equal shares of 100 px: 100 / 3 gives 33, then 67 / 2 gives 33, then 34 / 1 gives 34.
// Dividing what is left each time loses no pixel to rounding. The heights stay at 10, as no entry
// expands.
TEST(TarvoBoxLayoutManager, TheLastStretchingEntryTakesTheRoundingRest)
{
    juce::Component a, b, c;
    TarvoBoxLayoutManager row(TarvoBoxLayoutManager::kHorizontal);
    for (juce::Component* component : {&a, &b, &c})
    {
        Sized(*component, 10, 10);
        row.AddComponent(component, 1, 0, 0);
    }
    row.SetDimension(0, 0, 100, 40);
    EXPECT_EQ(a.getBounds(), juce::Rectangle<int>(0, 0, 33, 10));
    EXPECT_EQ(b.getBounds(), juce::Rectangle<int>(33, 0, 33, 10));
    EXPECT_EQ(c.getBounds(), juce::Rectangle<int>(66, 0, 34, 10));
}

// A share sets a lower limit for the whole box: the total must be large enough for each entry's
// part to cover its minimum. Across the box the widest entry counts, here 40 + 2 * 5 = 50.
TEST(TarvoBoxLayoutManager, MinimumSizeGrowsWithBordersAndShares)
{
    juce::Component a, b;
    Sized(a, 40, 20);
    Sized(b, 30, 10);
    TarvoBoxLayoutManager column(TarvoBoxLayoutManager::kVertical);
    column.AddComponent(&a, 1, kAll, 5);
    column.AddComponent(&b, 3, TarvoLayoutManager::kBorderTop, 2);
    // Heights with borders 30 and 12; the share needs max(30 x 4 / 1, ceil(12 x 4 / 3)) = 120.
    EXPECT_EQ(column.CalcMin(), (TarvoLayoutSize{50, 120}));

    // The left border of 5 is not added to a width of 0, so an empty spacer does not start to take
    // room.
    Item zeroWide(0, TarvoLayoutManager::kBorderLeft, 5);
    zeroWide.SetSpacer({0, 8});
    zeroWide.CalcMin();
    EXPECT_EQ(zeroWide.MinSizeWithBorders(), (TarvoLayoutSize{0, 8})) << "a zero stays zero";
}

// In a vertical box these flags act across it, on x and width. A component 40 wide in 200 goes to
// 160 at the right and (200 - 40) / 2 = 80 in the centre; with borders the right edge moves in by
// 5, to 155.
TEST(TarvoBoxLayoutManager, AlignmentAcrossTheBox)
{
    const struct
    {
        int flags;
        juce::Rectangle<int> bounds;
    } cases[] = {
        {0, {0, 0, 40, 20}},
        {TarvoLayoutManager::kAlignRight, {160, 0, 40, 20}},
        {TarvoLayoutManager::kCentreHorizontally, {80, 0, 40, 20}},
        {TarvoLayoutManager::kCentre, {80, 0, 40, 20}},
        {TarvoLayoutManager::kExpand, {0, 0, 200, 20}},
        {TarvoLayoutManager::kAlignRight | kAll, {155, 5, 40, 20}},
    };
    for (const auto& c : cases)
    {
        juce::Component component;
        Sized(component, 40, 20);
        TarvoBoxLayoutManager column(TarvoBoxLayoutManager::kVertical);
        column.AddComponent(&component, 0, c.flags, 5);
        column.SetDimension(0, 0, 200, 100);
        EXPECT_EQ(component.getBounds(), c.bounds) << c.flags;
    }
    juce::Component low;
    Sized(low, 40, 20);
    TarvoBoxLayoutManager row(TarvoBoxLayoutManager::kHorizontal);
    // In a horizontal box the cross direction is vertical: 100 - 20 = 80.
    row.AddComponent(&low, 0, TarvoLayoutManager::kAlignBottom, 0);
    row.SetDimension(0, 0, 200, 100);
    EXPECT_EQ(low.getBounds(), juce::Rectangle<int>(0, 80, 40, 20));
}

TEST(TarvoBoxLayoutManager, AKeptAspectRatioShrinksTheLongerSide)
{
    juce::Component wide;
    Sized(wide, 40, 20);
    Item item(0, TarvoLayoutManager::kShaped | TarvoLayoutManager::kCentreVertically, 0);
    item.SetComponent(&wide);
    // The ratio 40 / 20 is taken when the component is set and decides the later sizes.
    EXPECT_FLOAT_EQ(item.GetRatio(), 2.0f);
    // At ratio 2 the full width of 100 needs a height of 50; centring adds (100 - 50) / 2 = 25 to
    // y 10.
    item.SetDimension({10, 10}, {100, 100});
    EXPECT_EQ(wide.getBounds(), juce::Rectangle<int>(10, 35, 100, 50));

    Item right(0, TarvoLayoutManager::kShaped | TarvoLayoutManager::kAlignRight, 0);
    right.SetComponent(&wide);
    // Here the area is wider than the ratio, so the height of 100 decides: the width is 200 and
    // the right edge at 300 puts x at 100. The component is 100 x 50 by now, which is still ratio
    // 2.
    right.SetDimension({0, 0}, {300, 100});
    EXPECT_EQ(wide.getBounds(), juce::Rectangle<int>(100, 0, 200, 100));
}

TEST(TarvoBoxLayoutManager, MinimumOfComponentsAddedWithAndWithoutASize)
{
    juce::Component free, fixed, sized;
    free.setVisible(true);
    fixed.setVisible(true);
    Sized(sized, 60, 30);
    TarvoBoxLayoutManager column(TarvoBoxLayoutManager::kVertical);
    // A component without a size gets its natural minimum as soon as it is added, not at the first
    // layout.
    column.AddComponent(&free, 1, TarvoLayoutManager::kExpand, 0);
    EXPECT_EQ(free.getBounds(), juce::Rectangle<int>(0, 0, 100, 24)) << "given its natural minimum";
    column.AddComponent(&fixed, 1, TarvoLayoutManager::kExpand | TarvoLayoutManager::kFixedMinimum, 0);
    column.AddComponent(&sized, 0, 0, 0);
    EXPECT_EQ(column.CalcMin(), (TarvoLayoutSize{100, 24 + 24 + 30}));

    // The two shares get (230 - 30) / 2 = 100 each, and this layout changes what CalcMin gives
    // next. free now counts as 300 x 100; fixed still has its minimum of 24, but its equal share
    // must grow with free to 100, so the total is 230.
    column.SetDimension(0, 0, 300, 230);
    EXPECT_EQ(free.getBounds(), juce::Rectangle<int>(0, 0, 300, 100));
    EXPECT_EQ(fixed.getBounds(), juce::Rectangle<int>(0, 100, 300, 100));
    EXPECT_EQ(sized.getBounds(), juce::Rectangle<int>(0, 200, 60, 30));
    // Without a stored minimum the enlarged size is the minimum now; the others keep theirs.
    EXPECT_EQ(column.CalcMin(), (TarvoLayoutSize{300, 100 + 100 + 30}));
    sized.setSize(5, 5);
    EXPECT_EQ(column.CalcMin(), (TarvoLayoutSize{300, 230}))
        << "the size it was added with stays its minimum";
}

// Visibility is read when the minimum or the layout is worked out, so a hidden entry leaves no
// gap: the shown one starts at y 0 although it was added second.
TEST(TarvoBoxLayoutManager, HiddenEntriesTakeNoSpace)
{
    juce::Component shown, hidden;
    Sized(shown, 50, 20);
    Sized(hidden, 50, 20);
    hidden.setVisible(false);
    TarvoBoxLayoutManager column(TarvoBoxLayoutManager::kVertical);
    column.AddComponent(&hidden, 0, 0, 0);
    column.AddComponent(&shown, 0, 0, 0);
    column.SetDimension(0, 0, 100, 100);
    EXPECT_EQ(shown.getY(), 0);
    // One visible entry is enough for the manager to count as shown.
    EXPECT_TRUE(column.IsShown());

    column.ShowItems(false);
    EXPECT_FALSE(shown.isVisible());
    EXPECT_FALSE(column.IsShown());
    EXPECT_EQ(column.CalcMin(), (TarvoLayoutSize{0, 0}));
    // Shows each entry, also the one hidden before ShowItems(false): the earlier state is not
    // remembered. Both heights now count, 20 + 20 = 40.
    column.ShowItems(true);
    EXPECT_TRUE(hidden.isVisible());
    EXPECT_EQ(column.CalcMin(), (TarvoLayoutSize{50, 40}));

    // With no entries there are no shares to divide by; the minimum must be zero and the layout
    // must still run.
    TarvoBoxLayoutManager empty(TarvoBoxLayoutManager::kHorizontal);
    EXPECT_EQ(empty.CalcMin(), (TarvoLayoutSize{0, 0}));
    EXPECT_NO_THROW(empty.SetDimension(0, 0, 10, 10));
}

TEST(TarvoBoxLayoutManager, NestedManagersAndSpacersAreLaidOutInTheirPlace)
{
    juce::Component top, left, right;
    for (juce::Component* component : {&top, &left, &right})
        Sized(*component, 30, 20);
    TarvoBoxLayoutManager column(TarvoBoxLayoutManager::kVertical);
    column.AddComponent(&top, 0, 0, 0);
    // The top entry takes 20, so the nested row's area is 200 x 80 at y 20; borders of 4 leave 192
    // x 72 at (4, 24).
    auto* row = column.AddLayout(new TarvoBoxLayoutManager(TarvoBoxLayoutManager::kHorizontal), 1,
                                 TarvoLayoutManager::kExpand | kAll, 4);
    ASSERT_NE(row, nullptr);
    row->AddComponent(&left, 1, 0, 0);
    auto spacer = std::make_unique<Item>(0, 0, 0);
    // Set before the insert, because an entry without content makes Insert return null.
    spacer->SetSpacer({10, 5});
    EXPECT_EQ(row->Insert(1, std::move(spacer)), row);
    row->AddComponent(&right, 0, 0, 0);
    column.SetDimension(0, 0, 200, 100);
    EXPECT_EQ(row->GetPosition(), juce::Point<int>(4, 24));
    EXPECT_EQ(row->GetSize(), (TarvoLayoutSize{192, 72}));
    // The spacer's 10 and the right component's 30 come off 192, which leaves 152. The left one
    // ends at 156, the spacer at 166, where the right one starts.
    EXPECT_EQ(left.getBounds(), juce::Rectangle<int>(4, 24, 152, 20));
    EXPECT_EQ(right.getBounds(), juce::Rectangle<int>(166, 24, 30, 20));
    EXPECT_EQ(row->GetItems()[1]->GetSpacer()->size, (TarvoLayoutSize{10, 5}));
    // The nested entry was placed at the top left of its area; its content went inside the borders.
    const Item& nested = *column.GetItems()[1];
    EXPECT_EQ(nested.GetPosition(), juce::Point<int>(0, 20));
    EXPECT_EQ(nested.GetRectangle(), juce::Rectangle<int>(4, 24, 192, 72));
}

// An index past the end or below 0 appends. Null as a return value does not mean that the entry
// was refused: the one without content still ends up first in the list.
TEST(TarvoBoxLayoutManager, InsertBeforeAnIndexOrAppend)
{
    juce::Component a, b, c, d;
    TarvoBoxLayoutManager row(TarvoBoxLayoutManager::kHorizontal);
    const auto item = [](juce::Component& component)
    {
        auto entry = std::make_unique<Item>(0, 0, 0);
        entry->SetComponent(&component);
        return entry;
    };
    EXPECT_EQ(row.Insert(0, item(a)), &row);
    EXPECT_EQ(row.Insert(0, item(b)), &row);
    EXPECT_EQ(row.Insert(7, item(c)), &row);
    EXPECT_EQ(row.Insert(-1, item(d)), &row);
    EXPECT_EQ(row.Insert(0, std::make_unique<Item>(0, 0, 0)), nullptr) << "an entry without content";
    std::vector<juce::Component*> order;
    for (const auto& entry : row.GetItems())
        order.push_back(entry->GetComponentLayout() ? entry->GetComponentLayout()->GetComponent() : nullptr);
    EXPECT_EQ(order, (std::vector<juce::Component*>{nullptr, &b, &a, &c, &d}));
}

// Measures one widget of each kind outside any manager. Sizes that depend on a font are computed
// from the widget's own look-and-feel or only bounded, so the test does not rely on the fonts
// installed.
TEST(TarvoBoxLayoutManager, NaturalMinimumOfEachWidgetKind)
{
    juce::Label emptyLabel;
    emptyLabel.setBorderSize({});
    juce::Label label("label", "Pages");
    juce::ComboBox emptyCombo, combo;
    combo.addItem("A", 1);
    combo.addItem("A much longer stage name", 2);
    combo.setSize(200, 26); // the look-and-feel's font follows the box's height
    juce::TextEditor single, multi;
    multi.setMultiLine(true);
    juce::TextButton button("Ok");
    juce::ToggleButton toggle("Revision");
    juce::Slider other;

    const auto natural = [](juce::Component& component)
    { return TarvoLayoutManager::ComponentLayout(&component).GetMinSize(); };
    EXPECT_EQ(natural(emptyLabel), (TarvoLayoutSize{16, 16}));
    const TarvoLayoutSize labelSize = natural(label);
    EXPECT_GT(labelSize.width, label.getBorderSize().getLeftAndRight());
    EXPECT_GE(labelSize.height, 10);
    EXPECT_EQ(natural(emptyCombo), (TarvoLayoutSize{152, 26}));
    // Rounded up, so the longest item is not cut by a fraction of a pixel; the box then adds 52 px
    // around it.
    const int longest = static_cast<int>(std::ceil(
        combo.getLookAndFeel().getComboBoxFont(combo).getStringWidthFloat("A much longer stage name")));
    EXPECT_EQ(natural(combo), (TarvoLayoutSize{longest + 52, 26}));
    EXPECT_EQ(natural(single), (TarvoLayoutSize{100, 24}));
    EXPECT_EQ(natural(multi), (TarvoLayoutSize{500, 24}));
    EXPECT_EQ(natural(button),
              (TarvoLayoutSize{button.getLookAndFeel().getTextButtonWidthToFitText(button, 24), 24}));
    const TarvoLayoutSize toggleSize = natural(toggle);
    EXPECT_EQ(toggleSize.height, 24);
    // Measuring changes the widget: the toggle had no size before and is 24 high afterwards.
    EXPECT_EQ(toggle.getHeight(), 24);
    EXPECT_GT(toggleSize.width, 24);
    // A kind with no rule of its own gets 100 x 24, as the plain component did when it was added
    // without a size.
    EXPECT_EQ(natural(other), (TarvoLayoutSize{100, 24}));
}

// Sets the bounds through the component layout alone, with no manager. The text box takes 80 of
// the 120 px, which leaves 40 for the two buttons, and its position must stay at the left.
TEST(TarvoBoxLayoutManager, IncrementButtonsSliderGetsItsTextBoxSized)
{
    juce::Slider slider(juce::Slider::IncDecButtons, juce::Slider::TextBoxLeft);
    TarvoLayoutManager::ComponentLayout layout(&slider);
    layout.SetBounds(0, 0, 120, 20);
    EXPECT_EQ(slider.getTextBoxWidth(), 80);
    EXPECT_EQ(slider.getTextBoxHeight(), 20);
    EXPECT_EQ(slider.getTextBoxPosition(), juce::Slider::TextBoxLeft);
}
