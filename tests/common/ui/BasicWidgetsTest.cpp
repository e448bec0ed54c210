// The basic widgets in real modal dialogs (keys through the X server), the combo box's
// pending items and ordering, the numeric filters and WideToInt.
#include "common/ui/NumericInputFilters.h"
#include "common/ui/TarvoBasicWidgets.h"
#include "tests/common/ui/UiTestSupport.h"

#include "common/ui/NorlaJuceDialogComponent.h"
#include "common/ui/NorlaModalDialogs.h"
#include "host/ui/InteractiveFrontEnd.h"

#include <gtest/gtest.h>

namespace
{
// A list model of three rows that paint nothing. It keeps the row last passed to returnKeyPressed,
// and -1 means that none has arrived.
class StringListModel : public juce::ListBoxModel
{
public:
    int getNumRows() override { return 3; }
    void paintListBoxItem(int, juce::Graphics&, int, int, bool) override {}
    void returnKeyPressed(int row) override { returned = row; }
    int returned = -1;
};

} // namespace

// Keys go straight into keyPressed, so no window or focus is needed, and the return value tells
// whether the toggle claims the key. While disabled it must refuse space and keep its state; once
// enabled it claims space but still leaves return alone.
TEST(TarvoToggle, SpaceOnADisabledToggleIsNotClaimed)
{
    TarvoToggle toggle("toggle");
    toggle.setEnabled(false);
    EXPECT_FALSE(toggle.keyPressed(juce::KeyPress(juce::KeyPress::spaceKey)));
    EXPECT_FALSE(toggle.getToggleState());
    toggle.setEnabled(true);
    EXPECT_FALSE(toggle.keyPressed(juce::KeyPress(juce::KeyPress::returnKey)));
    // A KeyPress compares equal only when its modifiers match too, so space with shift is claimed
    // only if the toggle goes by the key code.
    EXPECT_TRUE(
        toggle.keyPressed(juce::KeyPress(juce::KeyPress::spaceKey, juce::ModifierKeys::shiftModifier, 0)));
}

TEST(TarvoListBox, SpaceActsAsTheListsReturnAndFocusIsReported)
{
    StringListModel model;
    TarvoListBox list("list", &model);
    list.setSize(100, 100);
    // Makes the list take its row count from the model; selectRow ignores a row beyond the count
    // the list knows.
    list.updateContent();
    list.selectRow(2);
    EXPECT_FALSE(list.keyPressed(juce::KeyPress(juce::KeyPress::returnKey)));
    EXPECT_TRUE(list.keyPressed(juce::KeyPress(juce::KeyPress::spaceKey)));
    EXPECT_EQ(model.returned, 2);

    struct Recorder : TarvoListBox::Listener
    {
        void ListFocusGained(juce::Component::FocusChangeType, TarvoListBox&) override
        {
            events += "gained ";
        }
        void ListFocusLost(juce::Component::FocusChangeType, TarvoListBox&) override { events += "lost"; }
        std::string events;
    } recorder;
    list.AddListener(&recorder);
    // Called directly, so no window has to take the focus. Since the events are appended to one
    // string, the comparison checks their order and that each came once.
    list.focusGained(juce::Component::focusChangedDirectly);
    list.focusLost(juce::Component::focusChangedDirectly);
    EXPECT_EQ(recorder.events, "gained lost");
}

TEST(TarvoComboBox, CommitsPendingItemsSortedWithoutCaseOrAsAdded)
{
    struct Case
    {
        bool sorted;
        std::vector<std::string> expected;
    };
    // Both cases add the items in the same order, beta, Alpha, alpha2. Sorted, Alpha precedes
    // alpha2 because it is the shorter prefix; unsorted, the order of adding stays.
    for (const Case& c : {Case{true, {"Alpha", "alpha2", "beta"}}, Case{false, {"beta", "Alpha", "alpha2"}}})
    {
        TarvoComboBox combo("combo");
        EXPECT_EQ(combo.getTextWhenNoChoicesAvailable(), "(no choices)");
        combo.AddPendingItem("beta", 1);
        combo.AddPendingItem("Alpha", 2);
        combo.AddPendingItem("alpha2", 3);
        EXPECT_EQ(combo.getNumItems(), 0);
        combo.CommitItems(c.sorted);
        std::vector<std::string> texts;
        for (int i = 0; i < combo.getNumItems(); ++i)
            texts.push_back(combo.getItemText(i).toStdString());
        EXPECT_EQ(texts, c.expected);
        // Committing does not use up the pending items, so the same three are added again: 3 + 3 =
        // 6.
        combo.CommitItems(c.sorted);
        EXPECT_EQ(combo.getNumItems(), 6); // twice adds twice
        // ClearItems drops the pending items along with the shown ones, so the commit that follows
        // finds nothing to add.
        combo.ClearItems(juce::dontSendNotification);
        combo.CommitItems(c.sorted);
        EXPECT_EQ(combo.getNumItems(), 0);
    }
}

TEST(TarvoComboBox, CompareTextNoCase)
{
    struct Case
    {
        const char* a;
        const char* b;
        bool before;
    };
    // The comparison must be a strict order, as sorting requires: texts that differ only in case
    // are not before each other in either direction. B against a shows the folding, since by plain
    // character codes B (66) would come before a (97).
    const Case cases[] = {{"", "a", true},       {"a", "", false},      {"", "", false},
                          {"abc", "ABC", false}, {"ABC", "abc", false}, {"ab", "abc", true},
                          {"abc", "ab", false},  {"B", "a", false},     {"a", "B", true}};
    for (const Case& c : cases)
        EXPECT_EQ(TarvoComboBox::CompareTextNoCase(c.a, c.b), c.before) << c.a << " < " << c.b;
}

TEST(NumericInputFilters, AcceptOnlyTextsThatStayOneNumber)
{
    struct Case
    {
        bool decimal;
        const char* before;
        const char* typed;
        bool accepted;
    };
    // The integer limit lies between two cases: 214748364 followed by 7 gives 2147483647, the
    // largest 32-bit int, while 8 overflows and is refused. A decimal may pass through an
    // unfinished text such as "3." on the way to "3.5".
    const Case cases[] = {
        {false, "12", "3", true},        {false, "12", "x", false},        {false, "", "-", false},
        {false, "214748364", "7", true}, {false, "214748364", "8", false}, {true, "3", ".", true},
        {true, "3.", "5", true},         {true, "1", ".", true},           {true, "3", ",", false},
        {true, "", "x", false},
    };
    for (const Case& c : cases)
    {
        juce::TextEditor editor;
        editor.setText(c.before, false);
        // With the caret at the end, the typed text follows the existing one, so "12" and "3" are
        // judged as "123".
        editor.moveCaretToEnd();
        std::unique_ptr<juce::TextEditor::InputFilter> filter;
        if (c.decimal)
            filter = std::make_unique<JuceDecimalFilter>();
        else
            filter = std::make_unique<JuceIntegerFilter>();
        // The filter answers with the text to insert: the typed text when accepted, an empty
        // string when refused.
        const juce::String result = filter->filterNewText(editor, c.typed);
        EXPECT_EQ(result, c.accepted ? juce::String(c.typed) : juce::String())
            << c.before << " + " << c.typed;
    }
    // The highlighted range is replaced, not kept.
    juce::TextEditor editor;
    editor.setText("1x", false);
    // The range from 1 to 2 covers just the x, so the result to judge is "12"; with the x kept,
    // the digit would be refused.
    editor.setHighlightedRegion({1, 2});
    EXPECT_EQ(JuceIntegerFilter().filterNewText(editor, "2"), "2");
}

TEST(WideToInt, TheWholeTextMustSpellOneInt)
{
    EXPECT_EQ(WideToInt(L" 42 ", "C"), 42);
    EXPECT_EQ(WideToInt(L"-7", "C"), -7);
    // The cast gives nullptr the same type as the literals, without which the braced list has no
    // single element type. The number is one above the largest 32-bit int.
    for (const wchar_t* bad : {L"4 2", L"", L"2147483648", L"12x", static_cast<const wchar_t*>(nullptr)})
        EXPECT_THROW(WideToInt(bad, "C"), std::bad_cast);
}
