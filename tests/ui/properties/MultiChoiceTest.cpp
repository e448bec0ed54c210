// The multi-choice row against the stand-in server's choice list (3, Red), (5, Blue),
// (8, Green): the texts it shows, the check list of its dialog and what confirming it gives.
// The dialog is answered through the scripted front end, acting on the dialog's own buttons.
#include "tests/ui/properties/PropertiesFixture.h"

#include "ui/properties/TarvoMultiListDialog.h"

namespace
{
using Dialog = TarvoMultiListPropertyComponent::InternalMultiListDialog;

// The value is a comma-separated list of choice ids, such as "8,3". The row's text field is found
// under "o.INKS_1", not under the bare key.
TarvoProperty Inks(int32_t listId, const std::wstring& value, bool editable = true)
{
    TarvoProperty property =
        TarvoPropertyRow{
            .type = TarvoPropertyType::MultiList, .label = L"Inks", .key = "o.INKS", .editable = editable}
            .AuxData({.fieldId = 1, .choiceListId = listId}, nullptr);
    property.SetTextValue(value);
    return property;
}

// A ticked row is marked with a trailing "+", so one list of strings checks texts, order and ticks
// together: {"Red+", "Blue"} is Red ticked and Blue not.
std::vector<std::string> Rows(Dialog& dialog)
{
    std::vector<std::string> rows;
    for (int row = 0; row < dialog.GetModel().getNumRows(); ++row)
        rows.push_back(dialog.GetModel().GetItemText(row).toStdString() +
                       (dialog.GetModel().IsChecked(row) ? "+" : ""));
    return rows;
}

// Presses the dialog's buttons by their IDs, in order, as a user would ("ok" last).
void Press(Dialog& dialog, const std::vector<juce::String>& buttons)
{
    // An "ok" in the list is passed over, because confirming goes through Validate() in Open and
    // not through a button.
    for (const juce::String& id : buttons)
        if (id != "ok")
            dialog.buttonClicked(&Find<juce::Button>(dialog, id));
}
} // namespace

class multi_choice : public PropertiesFixture
{
protected:
    // Opens the row's dialog with "..."; what it showed, after pressing the buttons; OK or Cancel.
    std::vector<std::string> Open(TarvoPropertyComponent& editor, const std::vector<juce::String>& buttons,
                                  bool confirm = true)
    {
        std::vector<std::string> shown;
        // The answer has to be queued before the click that opens the dialog. It captures this
        // call's locals by reference, so Open must not return before the answer has been used.
        ui_->QueueDialogAnswer(
            [&](juce::Component& content)
            {
                auto& dialog = dynamic_cast<Dialog&>(content);
                // The rows are read before any button is pressed, so the caller gets the state in
                // which the dialog opened. In the "select all" case that is Blue ticked alone,
                // although all three ids are confirmed.
                shown = Rows(dialog);
                EXPECT_EQ(dialog.getWidth(), 395);
                EXPECT_EQ(dialog.getHeight(), 285);
                Press(dialog, buttons);
                // A cancelled dialog returns 0 without Validate() being called; a confirmed one
                // returns 1 only if Validate() agrees.
                return confirm && dialog.Validate() ? 1 : 0;
            });
        Find<juce::Button>(editor, TarvoPropertyComponent::WidgetId(editor.GetProperty(), "choose"))
            .triggerClick();
        // The click is handled by the message loop, so the call first waits until the queued
        // answer is taken, and then runs what is still pending, so that the caller checks the row
        // after it has dealt with the result.
        PumpUntil([&] { return ui_->CountPendingAnswers() == 0; });
        PumpPending();
        return shown;
    }

    static juce::String Display(TarvoPropertyComponent& editor)
    {
        return Find<juce::TextEditor>(editor, "o.INKS_1").getText();
    }
};

TEST_F(multi_choice, ShowsTheTextsAndConfirmsTheTickedIdsInRowOrder)
{
    // The display follows the order of the value, the confirmed value that of the rows: "8,3"
    // shows "Green,Red" and is confirmed as "3,8". Of "3,,x,42" only 3 names an entry, so the
    // other pieces are neither shown nor confirmed.
    const struct
    {
        const char* what;
        std::wstring value;
        std::vector<juce::String> buttons;
        juce::String display;
        std::vector<std::string> rows;
        std::wstring confirmed;
    } cases[] = {
        {"two ids out of order", L"8,3", {}, "Green,Red", {"Red+", "Blue", "Green+"}, L"3,8"},
        {"empty pieces, no number, no entry", L"3,,x,42", {}, "Red", {"Red+", "Blue", "Green"}, L"3"},
        {"select all", L"5", {"selectAll"}, "Blue", {"Red", "Blue+", "Green"}, L"3,5,8"},
        {"deselect all", L"3,5", {"selectAll", "deselectAll"}, "Red,Blue", {"Red+", "Blue+", "Green"}, L""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        auto editor = CreatePropertyComponent(Inks(kColours, c.value), false);
        RecordingListener heard;
        editor->AddListener(&heard);
        // Declared after the editor, so that the editor is off the desktop again before it is
        // destroyed.
        ShownOnDesktop shown(*editor, 400, 25);
        EXPECT_EQ(Display(*editor), c.display);
        EXPECT_EQ(Open(*editor, c.buttons), c.rows);
        EXPECT_EQ(editor->GetProperty().GetTextValue(), c.confirmed);
        EXPECT_EQ(heard.heard, std::vector<std::wstring>{c.confirmed});
        // The text of the value is what counts: confirming "8,3" without touching a tick gives
        // "3,8", and the row is modified.
        EXPECT_EQ(editor->IsModified(), c.confirmed != c.value);
    }
    // Four rows and four dialogs cost one request, since the list stays in the lookup tables for
    // the length of the test.
    EXPECT_EQ(ListRequests(kColours), 1u);
}

TEST_F(multi_choice, CancelChangesNothingAndRevertBringsBackTheSavedIds)
{
    auto editor = CreatePropertyComponent(Inks(kColours, L"5"), false);
    RecordingListener heard;
    editor->AddListener(&heard);
    ShownOnDesktop shown(*editor, 400, 25);
    // All rows are ticked when the dialog is cancelled, so a tick that reached the row before
    // confirmation would show here.
    Open(*editor, {"selectAll"}, false);
    EXPECT_EQ(editor->GetProperty().GetTextValue(), L"5");
    EXPECT_TRUE(heard.heard.empty());

    Open(*editor, {"selectAll"});
    EXPECT_TRUE(editor->IsModified());
    EXPECT_EQ(Display(*editor), "Red,Blue,Green");
    editor->Revert();
    EXPECT_FALSE(editor->IsModified());
    EXPECT_EQ(Display(*editor), "Blue");
    // Unlike a confirmed dialog, SetValueText also replaces the saved value, so the row holds 8
    // and still counts as unmodified.
    editor->SetValueText(L"8", L"");
    EXPECT_EQ(editor->GetProperty().GetTextValue(), L"8");
    EXPECT_FALSE(editor->IsModified());
    editor->Clear();
    EXPECT_EQ(Display(*editor), "");
    EXPECT_EQ(editor->GetProperty().GetTextValue(), L"");
}

// Id 4 has an empty text in this list. It is left out of the display and gets no row to tick, so
// confirming the untouched dialog turns "4,5" into "5".
TEST_F(multi_choice, AnEntryWithoutTextGetsNoRow)
{
    auto editor = CreatePropertyComponent(Inks(kColoursWithBlank, L"4,5"), false);
    ShownOnDesktop shown(*editor, 400, 25);
    EXPECT_EQ(Display(*editor), "Blue");
    EXPECT_EQ(Open(*editor, {}), (std::vector<std::string>{"Red", "Blue+", "Green"}));
    EXPECT_EQ(editor->GetProperty().GetTextValue(), L"5");
}

TEST_F(multi_choice, AReadOnlyRowCannotOpenItsDialog)
{
    auto editor = CreatePropertyComponent(Inks(kColours, L"3", false), false);
    ShownOnDesktop shown(*editor, 400, 25);
    auto& choose = Find<juce::Button>(*editor, "o.INKS_1.choose");
    EXPECT_FALSE(choose.isEnabled());
    EXPECT_FALSE(Find<juce::TextEditor>(*editor, "o.INKS_1").isEnabled());
    // A triggered click arrives through the message loop. Without the pump after it, the check for
    // a dialog would pass before a click could have had any effect.
    choose.triggerClick();
    PumpPending();
    EXPECT_TRUE(ui_->GetRecorded("dialog").empty());
    EXPECT_EQ(Display(*editor), "Red");
}

TEST_F(multi_choice, TheDialogRenders)
{
    // The dialog is built directly from the list id and the value, without a row, at the size that
    // Open expects of it.
    Dialog dialog(kColours, L"3,8");
    dialog.setSize(395, 285);
    const auto file = SnapshotToGallery(dialog, "properties/multi-choice-dialog");
    EXPECT_TRUE(std::filesystem::exists(file));
    EXPECT_EQ(Find<juce::Button>(dialog, "deselectAll").getX(),
              Find<juce::Button>(dialog, "selectAll").getRight() + 10);
}
