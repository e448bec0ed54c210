// The operator box of filter conditions: the operators each kind of value is offered, in table
// order, and the layout of the box and its value fields over the parent editor.
#include "ui/properties/TarvoOperatorFilterComponent.h"
#include "ui/properties/TarvoPropertyComponent.h"

#include <gtest/gtest.h>

namespace
{
// The texts are read by index, so they come in the order in which the box holds them, and
// comparing the result with a list also shows a missing or an extra operator.
std::vector<std::string> Offered(const juce::ComboBox& box)
{
    std::vector<std::string> texts;
    for (int i = 0; i < box.getNumItems(); ++i)
        texts.push_back(box.getItemText(i).toStdString());
    return texts;
}

// A parent editor with the two value fields and the box, as an editor lays them out.
struct Row
{
    // The second field is added hidden, so a test that finds it visible knows that the box has
    // shown it.
    explicit Row(int width)
    {
        parent.setSize(width, 24);
        parent.addAndMakeVisible(first);
        parent.addChildComponent(second);
        parent.addAndMakeVisible(box);
    }
    // The order of declaration matters: the box is built last, when the two fields it is given by
    // address exist, and destroyed first, and the parent outlives its children.
    juce::Component parent;
    juce::Component first;
    juce::Component second;
    TarvoOperatorFilterComponent box{TarvoOperatorKind::Number, &first, &second};
};
} // namespace

TEST(filter_operators, EachValueKindIsOfferedItsOperatorsInTableOrder)
{
    const std::vector<std::string> text = {"Unused",  "Equal",       "Distinct",
                                           "Contain", "Starts With", "Ends With"};
    const std::vector<std::string> number = {"Unused", "Equal", "Distinct", "Between", "<=", "<", ">", ">="};
    const std::vector<std::string> choice = {"Unused", "Equal", "Distinct"};
    const struct
    {
        int32_t kinds;
        std::vector<std::string> offered;
    } cases[] = {
        {TarvoOperatorKind::Text, text},
        {TarvoOperatorKind::Number, number},
        {TarvoOperatorKind::DateOrColour, number},
        {TarvoOperatorKind::List, choice},
        {TarvoOperatorKind::Path, choice},
        {TarvoOperatorKind::Boolean, {"Unused", "Equal"}},
        {0x10000, {}}, // a bit above the low 16 offers nothing
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.kinds);
        // A juce component starts enabled, so finding this field disabled below means that the box
        // did it on construction, by starting with "Unused".
        juce::Component field;
        TarvoOperatorFilterComponent box(c.kinds, &field, nullptr);
        EXPECT_EQ(Offered(box), c.offered);
        if (!c.offered.empty())
        {
            EXPECT_EQ(box.getSelectedId(), TarvoFilterOperator::Unused);
            EXPECT_FALSE(field.isEnabled());
        }
    }
    // The ids the server knows, for the operators of numbers.
    juce::Component field;
    TarvoOperatorFilterComponent box(TarvoOperatorKind::Number, &field, nullptr);
    std::vector<int> ids;
    for (int i = 0; i < box.getNumItems(); ++i)
        ids.push_back(box.getItemId(i));
    // These ids belong to the texts in `number`, row by row: 19 is "Unused", 6 "Equal", 10
    // "Between", 17 ">=". They are neither row positions nor in ascending order, so the box cannot
    // be addressed by counting rows.
    EXPECT_EQ(ids, (std::vector<int>{19, 6, 9, 10, 18, 8, 7, 17}));
}

TEST(filter_operators, TheBoxLaysOutItselfAndTheFieldsOverTheParent)
{
    struct Case
    {
        int width;
        int op;
        juce::Rectangle<int> box, first, second;
        bool secondShown;
    };
    // With one field the box takes half of 150, which is 75, but only 90 of 300. With two fields
    // at 300, the 210 beside the box are split into 105 each, of which a field gets 101 and 4 stay
    // as a gap, so the second starts at 90 + 105 = 195. At 150 the box takes 50 and each field 50
    // - 4 = 46.
    const Case cases[] = {
        {300, TarvoFilterOperator::Between, {0, 0, 90, 24}, {90, 0, 101, 24}, {195, 0, 101, 24}, true},
        {300, TarvoFilterOperator::Equal, {0, 0, 90, 24}, {90, 0, 210, 24}, {}, false},
        {150, TarvoFilterOperator::Between, {0, 0, 50, 24}, {50, 0, 46, 24}, {100, 0, 46, 24}, true},
        {150, TarvoFilterOperator::Less, {0, 0, 75, 24}, {75, 0, 75, 24}, {}, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.width) + " " + std::to_string(c.op));
        Row row(c.width);
        // The synchronous notification makes the box act on the choice before the call returns, so
        // the bounds can be checked without running the message loop.
        row.box.setSelectedId(c.op, juce::sendNotificationSync);
        EXPECT_EQ(row.box.getBounds(), c.box);
        EXPECT_EQ(row.first.getBounds(), c.first);
        EXPECT_EQ(row.second.isVisible(), c.secondShown);
        if (c.secondShown)
        {
            EXPECT_EQ(row.second.getBounds(), c.second);
        }
        // Both fields are enabled by any of these operators, even where the second one stays
        // hidden.
        EXPECT_TRUE(row.first.isEnabled());
        EXPECT_TRUE(row.second.isEnabled());
    }
}

TEST(filter_operators, UnusedDisablesBothFieldsAndNoParentMeansNoLayout)
{
    Row row(300);
    // "Between" comes first because the box starts with "Unused": without a change in between, the
    // checks would pass even if choosing "Unused" did nothing.
    row.box.setSelectedId(TarvoFilterOperator::Between, juce::sendNotificationSync);
    row.box.setSelectedId(TarvoFilterOperator::Unused, juce::sendNotificationSync);
    EXPECT_FALSE(row.first.isEnabled());
    EXPECT_FALSE(row.second.isEnabled());
    EXPECT_FALSE(row.second.isVisible());

    juce::Component first;
    juce::Component second;
    TarvoOperatorFilterComponent alone(TarvoOperatorKind::Number, &first, &second);
    alone.setBounds(5, 5, 40, 20);
    alone.setSelectedId(TarvoFilterOperator::Between, juce::sendNotificationSync);
    // Without a parent the box keeps the bounds it was given and the fields keep their empty ones.
    // Showing the second field does not depend on a parent: a juce component starts hidden, and
    // this one ends visible.
    EXPECT_EQ(alone.getBounds(), juce::Rectangle<int>(5, 5, 40, 20));
    EXPECT_TRUE(first.getBounds().isEmpty());
    EXPECT_TRUE(second.getBounds().isEmpty());
    EXPECT_TRUE(second.isVisible());
}
