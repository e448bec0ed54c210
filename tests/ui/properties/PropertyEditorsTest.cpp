// The editor kinds as real components on the desktop: synthetic Return and focus loss, a
// recording listener, the edge cases of each kind in one table; the factory and the label
// column outside a panel; a picture of every kind with and without an operator box.
#include "tests/ui/properties/PropertiesFixture.h"

#include "ui/properties/TarvoOperatorFilterComponent.h"
#include "ui/properties/TarvoPropertyEditors.h"

#include "common/ui/NorlaJuceDateComponent.h"
#include "common/ui/TarvoColourId.h"
#include "common/ui/TarvoColourSelector.h"

namespace
{
using Editor = TarvoPropertyComponent;

// The key goes straight to the field, so the field needs no focus. juce reports Return to a text
// editor's listeners through a posted message, hence the pump: without it the commit would not
// have happened when the caller checks.
void PressReturn(juce::TextEditor& field)
{
    field.keyPressed(juce::KeyPress(juce::KeyPress::returnKey));
    PumpPending();
}

// Selecting everything makes the new text replace the old. Nothing is committed here, but taking
// the focus makes another field lose it, which can commit and notify that one.
void Type(juce::TextEditor& field, const juce::String& text)
{
    field.grabKeyboardFocus();
    field.selectAll();
    field.insertTextAtCaret(text);
}

// The focus leaves the field for the editor's own row.
void LoseFocus(juce::TextEditor& field, Editor& editor)
{
    // The field must really hold the focus before it can lose it, so the first pump comes before
    // the change. The row is made to want the focus because a juce component that does not want it
    // would leave it with its child, the field.
    field.grabKeyboardFocus();
    PumpPending();
    editor.setWantsKeyboardFocus(true);
    editor.grabKeyboardFocus();
    PumpPending();
}

std::vector<std::string> Items(const juce::ComboBox& box)
{
    std::vector<std::string> texts;
    for (int i = 0; i < box.getNumItems(); ++i)
        texts.push_back(box.getItemText(i).toStdString());
    return texts;
}

// No value is set, so a box made from this row starts with nothing chosen. The box is found under
// "G_1".
TarvoProperty ListOf(int32_t listId, bool sorted)
{
    return TarvoPropertyRow{.type = TarvoPropertyType::List, .label = L"Greek", .key = "G", .editable = true}
        .AuxData({.fieldId = 1, .choiceListId = listId, .sortChoices = sorted}, nullptr);
}

// One row of the table: the property to build an editor from and what to do with it. `run` is a
// std::function because one case captures the fixture to reach its scripted front end.
struct EditorCase
{
    const char* what;
    TarvoProperty property;
    // With an operator box the editor starts on "Unused", which disables its fields until another
    // operator is set.
    bool withOperator;
    // Acts on the shown editor as the user would; then the check.
    std::function<void(Editor&, RecordingListener&)> run;
};

const TarvoProperty kInteger =
    TarvoPropertyRow{
        .type = TarvoPropertyType::Integer, .label = L"Pages", .key = "p.PAGES", .editable = true}
        .Int(4);
const TarvoProperty kDecimal =
    TarvoPropertyRow{
        .type = TarvoPropertyType::Decimal, .label = L"Price", .key = "p.PRICE", .editable = true}
        .Decimal(2.5);

// A background as a panel paints it, for the pictures.
class Sheet : public juce::Component
{
public:
    // The colour is looked up through the look and feel, so the pictures get their background from
    // the one that the fixture installs.
    void paint(juce::Graphics& g) override { g.fillAll(findColour(TarvoColourId::WidgetBackground)); }
};

// A mouse press at the component's centre, as a user's click starts.
void PressMouse(juce::Component& component)
{
    // The position is relative to the component itself. Only the press is sent, with no release,
    // so this works on components that act on mouse down.
    const juce::Point<float> centre(component.getWidth() / 2.0f, component.getHeight() / 2.0f);
    const juce::Time now = juce::Time::getCurrentTime();
    const juce::MouseEvent press(juce::Desktop::getInstance().getMainMouseSource(), centre, {},
                                 juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &component,
                                 &component, now, centre, now, 1, false);
    component.mouseDown(press);
}

// Searches by component name, where FindById uses the component ID: the selector's OK button is
// looked up by its name, "btOk".
juce::Component* FindByName(juce::Component& root, const juce::String& name)
{
    return FindWhere(root, [&](const juce::Component& c) { return c.getName() == name; });
}

// The colour selector in a call-out box on the desktop, or null.
TarvoColourSelector* ShownSelector(const juce::String& id)
{
    // The selector opens in a window of its own and not inside the row, so the tree of each
    // desktop component is searched. A tree without the ID gives null, which the cast passes on,
    // and the search continues.
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* selector = dynamic_cast<TarvoColourSelector*>(FindById(*desktop.getComponent(i), id)))
            return selector;
    return nullptr;
}

// The first id is 0, the number with which a juce combo box says that nothing is selected. An
// editor therefore has to keep "A is chosen" and "nothing is chosen" apart by more than the choice
// id.
TarvoProperty::Choices OwnChoices()
{
    TarvoProperty::Choices choices;
    TarvoProperty::AddChoice(choices, 0, L"A");
    TarvoProperty::AddChoice(choices, 1, L"B");
    return choices;
}
} // namespace

class property_editors : public PropertiesFixture
{
};

TEST_F(property_editors, EachKindCommitsThenNotifiesAsItsEdgeCasesSay)
{
    const std::vector<EditorCase> cases = {
        {"between on a numeric filter: both fields commit, only the first notifies", kInteger, true,
         [](Editor& e, RecordingListener& heard)
         {
             // The operator has to be set first: on "Unused" both fields are disabled and the
             // second one is hidden.
             e.SetOperator(TarvoFilterOperator::Between);
             auto& second = Find<juce::TextEditor>(e, "p.PAGES.second");
             EXPECT_TRUE(second.isVisible());
             Type(Find<juce::TextEditor>(e, "p.PAGES"), "10");
             PressReturn(Find<juce::TextEditor>(e, "p.PAGES"));
             Type(second, "20");
             PressReturn(second);
             EXPECT_EQ(e.GetProperty().GetIntValue(), 10);
             EXPECT_EQ(e.GetProperty().GetSecondIntValue(), 20);
             // The first field told of its Return and of losing the focus to the second; the
             // second field's own commits tell nobody.
             EXPECT_EQ(heard.heard, (std::vector<std::wstring>{L"10", L"10"}));
             EXPECT_EQ(e.GetOperator(), TarvoFilterOperator::Between);
         }},
        {"a decimal field losing the focus unchanged notifies, and is not modified", kDecimal, false,
         [](Editor& e, RecordingListener& heard)
         {
             LoseFocus(Find<juce::TextEditor>(e, "p.PRICE"), e);
             // The notification carries the value as text with six decimals, while the field
             // itself shows "2.5".
             EXPECT_EQ(heard.heard, std::vector<std::wstring>{L"2.500000"});
             EXPECT_FALSE(e.IsModified());
             EXPECT_EQ(e.GetOperator(), 0); // no box
         }},
        {"a decimal typed is modified until saved, and reverts", kDecimal, false,
         [](Editor& e, RecordingListener& heard)
         {
             auto& field = Find<juce::TextEditor>(e, "p.PRICE");
             Type(field, "3.25");
             PressReturn(field);
             EXPECT_EQ(e.GetProperty().GetDecimalValue(), 3.25);
             // Return has already written 3.25 into the property, but the row is measured against
             // its saved value, 2.5, and so stays modified.
             EXPECT_TRUE(e.IsModified());
             e.Revert();
             EXPECT_EQ(field.getText(), "2.5");
             EXPECT_FALSE(e.IsModified());
             // The one notification is that of Return; Revert changes the field back without
             // telling the listeners.
             EXPECT_EQ(heard.heard.size(), 1u);
         }},
        {"own choices (0, A), (1, B): A shown, B commits 1",
         TarvoPropertyRow{.type = TarvoPropertyType::List, .label = L"Choice", .key = "c", .editable = true}
             .Choice(OwnChoices(), 0),
         false,
         [](Editor& e, RecordingListener& heard)
         {
             auto& box = Find<juce::ComboBox>(e, "c");
             EXPECT_EQ(box.getText(), "A");
             // The entry is chosen by its position, so the test does not depend on the item ids
             // that the editor gives the box. Position 1 is B, whose choice id happens to be 1 as
             // well.
             box.setSelectedItemIndex(1, juce::sendNotificationSync);
             EXPECT_EQ(e.GetProperty().GetIntValue(), 1);
             EXPECT_EQ(heard.heard, std::vector<std::wstring>{L"1"});
         }},
        {"a server list in id order; Alpha commits 9", ListOf(kGreekList, false), false,
         [](Editor& e, RecordingListener& heard)
         {
             auto& box = Find<juce::ComboBox>(e, "G_1");
             EXPECT_EQ(Items(box), (std::vector<std::string>{"Zeta", "Alpha"}));
             // The row has no value that is in the list, so the box shows no entry; 0 is juce's
             // answer for no selection.
             EXPECT_EQ(box.getSelectedId(), 0);
             box.setSelectedItemIndex(1, juce::sendNotificationSync);
             EXPECT_EQ(e.GetProperty().GetIntValue(), 9);
             EXPECT_EQ(heard.heard, std::vector<std::wstring>{L"9"});
         }},
        {"a server list sorted by text", ListOf(kSortedGreekList, true), false,
         [](Editor& e, RecordingListener&) {
             // Alpha comes first although its id, 9, is the higher one.
             EXPECT_EQ(Items(Find<juce::ComboBox>(e, "G_1")), (std::vector<std::string>{"Alpha", "Zeta"}));
         }},
        {"an empty value on a list chooses nothing",
         TarvoPropertyRow{.type = TarvoPropertyType::List, .label = L"Choice", .key = "c", .editable = true}
             .Choice(OwnChoices(), 1),
         false,
         [](Editor& e, RecordingListener& heard)
         {
             e.Clear();
             // The property's value is 0 afterwards, which is also the id of choice A, and still
             // the box shows nothing and not A.
             EXPECT_EQ(Find<juce::ComboBox>(e, "c").getSelectedId(), 0);
             EXPECT_EQ(e.GetProperty().GetIntValue(), 0);
             e.SetValueText(L"x", L""); // no number: nothing changes
             EXPECT_EQ(Find<juce::ComboBox>(e, "c").getSelectedId(), 0);
             // Neither Clear nor SetValueText notifies, so a program that fills in rows does not
             // hear its own changes.
             EXPECT_TRUE(heard.heard.empty());
         }},
        {"an empty value on a colour is black",
         TarvoPropertyRow{
             .type = TarvoPropertyType::Colour, .label = L"Colour", .key = "col", .editable = true}
             .Int(0xFF8800),
         false,
         [](Editor& e, RecordingListener&)
         {
             e.SetValueText(L"", L"");
             EXPECT_EQ(e.GetProperty().GetIntValue(), 0);
             // The colour went from 0xFF8800 to 0, yet the row is unmodified, because SetValueText
             // sets the saved value too.
             EXPECT_FALSE(e.IsModified());
         }},
        {"an empty value on a boolean is false; 2 is no boolean",
         TarvoPropertyRow{.type = TarvoPropertyType::Boolean, .label = L"Flag", .key = "f", .editable = true}
             .Bool(true),
         false,
         [](Editor& e, RecordingListener&)
         {
             auto& toggle = Find<juce::ToggleButton>(e, "f");
             e.SetValueText(L"", L"");
             EXPECT_FALSE(toggle.getToggleState());
             EXPECT_FALSE(e.GetProperty().GetBoolValue());
             // Spaces around the number are accepted.
             e.SetValueText(L" 1 ", L"");
             EXPECT_TRUE(e.GetProperty().GetBoolValue());
             e.SetValueText(L"2", L"");
             // The toggle is still on from the " 1 " before: a value that is neither 0 nor 1 is
             // refused and leaves the row as it was.
             EXPECT_TRUE(toggle.getToggleState());
         }},
        {"a boolean click commits and notifies",
         TarvoPropertyRow{.type = TarvoPropertyType::Boolean, .label = L"Flag", .key = "f", .editable = true}
             .Bool(false),
         false,
         [](Editor& e, RecordingListener& heard)
         {
             // triggerClick only posts the click; the pump delivers it, and the value is checked
             // after that.
             Find<juce::ToggleButton>(e, "f").triggerClick();
             PumpPending();
             EXPECT_TRUE(e.GetProperty().GetBoolValue());
             EXPECT_EQ(heard.heard, std::vector<std::wstring>{L"1"});
         }},
        {"0x12AB34 shows 12AB34",
         TarvoPropertyRow{
             .type = TarvoPropertyType::Colour, .label = L"Colour", .key = "col", .editable = true}
             .Int(0x12AB34),
         false,
         [](Editor& e, RecordingListener&)
         {
             // The swatch shows six hexadecimal digits as its title, padded with zeros, while the
             // value text is decimal: 255 becomes "0000FF".
             EXPECT_EQ(Find<juce::Component>(e, "col").getTitle(), "12AB34");
             e.SetValueText(L"255", L""); // 0x0000FF
             EXPECT_EQ(Find<juce::Component>(e, "col").getTitle(), "0000FF");
             e.SetValueText(L"1223476", L""); // 0x12AB34
             // Red is the highest byte and blue the lowest: 18 * 65536 + 171 * 256 + 52 = 1223476.
             EXPECT_EQ(e.GetProperty().GetIntValue(), 0x12 * 65536 + 0xAB * 256 + 0x34);
             e.CommitValue();
             EXPECT_EQ(e.GetProperty().GetValueText(), L"1223476");
         }},
        {"a text row that is not inline commits on focus loss only; Return is a new line",
         TarvoPropertyRow{.type = TarvoPropertyType::Text,
                          .label = L"Notes",
                          .key = "n",
                          .editable = true,
                          .isInline = false}
             .Text(L"one"),
         false,
         [](Editor& e, RecordingListener& heard)
         {
             auto& field = Find<juce::TextEditor>(e, "n");
             field.grabKeyboardFocus();
             // The caret goes to the end so that the line break lands after "one" and not in front
             // of it or inside it.
             field.moveCaretToEnd();
             PressReturn(field);
             // Return has changed the text of the field but not committed it; the listener hears
             // of it when the focus leaves, with the line break in the value.
             EXPECT_TRUE(heard.heard.empty());
             EXPECT_EQ(field.getText(), "one\n");
             LoseFocus(field, e);
             EXPECT_EQ(heard.heard, std::vector<std::wstring>{L"one\n"});
         }},
        {"an inline text row notifies on every Return, changed or not",
         TarvoPropertyRow{.type = TarvoPropertyType::Text, .label = L"Name", .key = "n", .editable = true}
             .Text(L"one"),
         false,
         [](Editor& e, RecordingListener& heard)
         {
             // The first Return comes with the text untouched and still notifies, with "one". The
             // focus does not leave the field in this case, so both notifications come from
             // Return.
             auto& field = Find<juce::TextEditor>(e, "n");
             PressReturn(field);
             Type(field, "two");
             PressReturn(field);
             EXPECT_EQ(heard.heard, (std::vector<std::wstring>{L"one", L"two"}));
         }},
        {"a UTF-8 text row writes its narrow value",
         TarvoPropertyRow{.type = TarvoPropertyType::Utf8Text, .label = L"Name", .key = "u", .editable = true}
             .Narrow("caf\xC3\xA9"),
         false,
         [](Editor& e, RecordingListener&)
         {
             auto& field = Find<juce::TextEditor>(e, "u");
             // juce takes a plain char string as ASCII, so text with bytes above 127 has to go
             // through fromUTF8 to compare correctly. The property keeps the UTF-8 bytes as they
             // are.
             EXPECT_EQ(field.getText(), juce::String::fromUTF8("caf\xC3\xA9"));
             Type(field, juce::String::fromUTF8("\xC3\xB1u"));
             PressReturn(field);
             EXPECT_EQ(e.GetProperty().GetNarrowValue(), "\xC3\xB1u");
         }},
        {"a date row shows and commits its day",
         TarvoPropertyRow{.type = TarvoPropertyType::Date, .label = L"Day", .key = "d", .editable = true}
             .Narrow("2024-02-29"),
         true,
         [](Editor& e, RecordingListener&)
         {
             auto& field = Find<NorlaJuceDateComponent>(e, "d");
             // The value is stored as year-month-day and shown as day/month/year; the commit below
             // turns it back into the stored form.
             EXPECT_EQ(field.getText(), "29/02/2024");
             EXPECT_FALSE(field.isEnabled()); // "Unused"
             e.SetValueText(L"2025-01-31", L"");
             // The field is disabled by "Unused", but committing still reads it, and 2025-01-31
             // comes back unchanged.
             e.CommitValue();
             EXPECT_EQ(e.GetProperty().GetNarrowValue(), "2025-01-31");
             EXPECT_FALSE(e.IsModified());
         }},
        {"a colour confirmed in the selector commits and notifies",
         TarvoPropertyRow{
             .type = TarvoPropertyType::Colour, .label = L"Colour", .key = "col", .editable = true}
             .Int(0x000000),
         false,
         [](Editor& e, RecordingListener& heard)
         {
             auto& swatch = Find<juce::Component>(e, "col");
             PressMouse(swatch);
             TarvoColourSelector* selector = nullptr;
             // The selector appears only after the message loop has run, so the test waits for it.
             // A failed ASSERT leaves this lambda, which keeps the lines below from using a null
             // selector.
             ASSERT_TRUE(PumpUntil([&] { return (selector = ShownSelector("col.selector")) != nullptr; }));
             // The colour is set without a notification, so the change that the row reports can
             // only come from the OK button.
             selector->SetCurrentColour(juce::Colour(0x12, 0xAB, 0x34), juce::dontSendNotification);
             selector->buttonClicked(dynamic_cast<juce::Button*>(FindByName(*selector, "btOk")));
             // The call-out closes through the message loop as well; the value is checked once it
             // is gone.
             EXPECT_TRUE(PumpUntil([&] { return ShownSelector("col.selector") == nullptr; }));
             EXPECT_EQ(e.GetProperty().GetIntValue(), 0x12AB34);
             EXPECT_EQ(heard.heard, std::vector<std::wstring>{L"1223476"});
             EXPECT_TRUE(e.IsModified());
             // Committing after Revert writes what the editor itself holds. The 0 that results
             // shows that the editor went back to the saved colour and not just the property.
             e.Revert();
             e.CommitValue();
             EXPECT_EQ(e.GetProperty().GetIntValue(), 0);
         }},
        {"a folder chosen through the host's chooser commits and notifies",
         TarvoPropertyRow{
             .type = TarvoPropertyType::Path, .label = L"Folder", .key = "path", .editable = true}
             .Text(L"/"),
         false,
         [this](Editor& e, RecordingListener& heard)
         {
             const juce::File folder = juce::File::getSpecialLocation(juce::File::tempDirectory);
             // The answer is queued before the click, so that it is there when the chooser asks
             // for it. The commit follows later from the message loop, which is why the test waits
             // for the first notification.
             ui_->QueueFileAnswer(folder);
             Find<juce::Button>(e, "path.browse").triggerClick();
             EXPECT_TRUE(PumpUntil([&] { return !heard.heard.empty(); }));
             EXPECT_EQ(e.GetProperty().GetTextValue(), folder.getFullPathName().toWideCharPointer());
             // One click opened the chooser once.
             EXPECT_EQ(ui_->GetRecorded("file").size(), 1u);
             e.Revert();
             e.CommitValue();
             EXPECT_EQ(e.GetProperty().GetTextValue(), L"/");
         }},
        {"a day picked in the calendar commits and notifies",
         TarvoPropertyRow{.type = TarvoPropertyType::Date, .label = L"Day", .key = "d", .editable = true}
             .Narrow("2024-02-29"),
         false,
         [](Editor& e, RecordingListener& heard)
         {
             auto& field = Find<NorlaJuceDateComponent>(e, "d");
             // What the calendar's pick leaves behind when its pop-up closes.
             field.SetDate(juce::Time(2024, 2, 1, 12, 0).toMilliseconds());
             NorlaJuceDateComponent::PopupCallback{&field}(0);
             // juce::Time counts months from 0, so the 2 given above is March and the day is
             // 2024-03-01. Noon keeps the moment well away from the change of day.
             EXPECT_EQ(e.GetProperty().GetNarrowValue(), "2024-03-01");
             EXPECT_EQ(heard.heard, std::vector<std::wstring>{L"2024-03-01"});
             EXPECT_TRUE(e.IsModified());
             e.Revert();
             EXPECT_EQ(field.getText(), "29/02/2024");
         }},
        {"a read-only row's field is disabled",
         TarvoPropertyRow{.type = TarvoPropertyType::Integer, .label = L"Id", .key = "i", .editable = false}
             .Int(7),
         false,
         [](Editor& e, RecordingListener&) { EXPECT_FALSE(Find<juce::TextEditor>(e, "i").isEnabled()); }},
        {"commit if modified neither commits nor notifies an unchanged row", kInteger, false,
         [](Editor& e, RecordingListener& heard)
         {
             // This is what sets the call apart from Return and focus loss, which notify even when
             // nothing has changed.
             e.CommitIfModified();
             EXPECT_TRUE(heard.heard.empty());
             // The text is set without telling the field's listeners, so the property still holds
             // 4, and the call has to find the change by looking at the field.
             Find<juce::TextEditor>(e, "p.PAGES").setText("12", false);
             e.CommitIfModified();
             EXPECT_EQ(heard.heard, std::vector<std::wstring>{L"12"});
         }},
    };
    for (const EditorCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Each case gets an editor and a listener of its own, so no value or notification carries
        // over from the case before.
        auto editor = CreatePropertyComponent(c.property, c.withOperator);
        ASSERT_NE(editor, nullptr);
        RecordingListener heard;
        editor->AddListener(&heard);
        // If the second call added the listener again, each expected notification would appear
        // twice, and the cases that compare whole lists would fail.
        editor->AddListener(&heard); // once only
        // The preferred height is used because a row that is not inline needs more room than one
        // line. The object comes last, so the editor leaves the desktop before it is destroyed.
        ShownOnDesktop shown(*editor, 400, editor->GetPreferredHeight());
        c.run(*editor, heard);
    }
}

TEST_F(property_editors, TheFactoryPicksTheKindByTypeEachWithItsLabelHeight)
{
    // Types 1 to 10 have an editor, with 1 and 9 sharing the text one. The numbers 0, 11 and -1
    // lie just outside that range and a caller gets null for them, which it has to check.
    const struct
    {
        int32_t type;
        const char* kind; // empty: none
    } cases[] = {
        {0, ""},
        {11, ""},
        {-1, ""},
        {1, "TarvoTextPropertyComponent"},
        {9, "TarvoTextPropertyComponent"},
        {2, "TarvoNumericPropertyComponent"},
        {3, "TarvoDecimalPropertyComponent"},
        {4, "TarvoDatePropertyComponent"},
        {5, "TarvoBooleanPropertyComponent"},
        {6, "TarvoPathPropertyComponent"},
        {7, "TarvoListPropertyComponent"},
        {8, "TarvoColourPropertyComponent"},
        {10, "TarvoMultiListPropertyComponent"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.type);
        TarvoProperty::Choices choices;
        TarvoProperty::AddChoice(choices, 1, L"One");
        // The row is built the same way for each number, with a choice even where the type is no
        // list, so the kind of editor depends on the type alone.
        auto editor = CreatePropertyComponent(
            TarvoPropertyRow{.type = c.type, .label = L"L", .key = "k", .editable = true}.Choice(choices, 1),
            false);
        if (*c.kind == 0)
        {
            EXPECT_EQ(editor, nullptr);
            continue;
        }
        ASSERT_NE(editor, nullptr);
        // What typeid returns as a name depends on the compiler and may be decorated, so the class
        // name is searched for inside it. "TarvoListPropertyComponent" does not occur in the
        // multi-list's name, so the two cannot be confused.
        EXPECT_NE(std::string(typeid(*editor).name()).find(c.kind), std::string::npos);
        EXPECT_EQ(editor->GetLabelHeight(), 22) << "every kind's label";
    }
}

TEST_F(property_editors, OutsideAPanelTheLabelColumnIsAThirdUpTo200)
{
    // A third of 900 would be 300 and is cut to 200; a third of 300 is 100; a third of 2 rounds
    // down to 0, which leaves the editor the whole row.
    for (const auto& [width, column] : {std::pair{900, 200}, {300, 100}, {2, 0}})
    {
        auto editor = CreatePropertyComponent(kInteger, false);
        editor->setSize(width, 25);
        EXPECT_EQ(editor->GetEditorBounds().getX(), column) << width;
        // The editor leaves one pixel free above and one at the right: at width 300 it starts at
        // 100 and is 300 - 100 - 1 = 199 wide.
        EXPECT_EQ(editor->GetEditorBounds(), juce::Rectangle<int>(column, 1, width - column - 1, 22));
    }
    // Not inline: the value below a 22-pixel label strip.
    auto below = CreatePropertyComponent(
        TarvoPropertyRow{.type = 1, .label = L"Notes", .key = "n", .editable = true, .isInline = false}.Text(
            L""),
        false);
    below->setSize(300, 90);
    // Below the label the value has the full width less a pixel on each side, 298. It starts at 22
    // and is 66 high, so it ends at 88 and leaves 2 pixels of the 90 free.
    EXPECT_EQ(below->GetEditorBounds(), juce::Rectangle<int>(1, 22, 298, 66));
}

// NotifyChanged is still running when the second listener destroys the row, so it has to notice
// that before it goes on. Another call would pass a pointer to a destroyed editor, which
// RecordingListener reads.
TEST_F(property_editors, ARowThatAListenerDeletesTellsNoFurtherListener)
{
    std::unique_ptr<TarvoPropertyComponent> editor = CreatePropertyComponent(kInteger, false);
    struct Deleting : TarvoPropertyComponent::TarvoPropListener
    {
        std::unique_ptr<TarvoPropertyComponent>* owner;
        void PropertyChanged(TarvoPropertyComponent*) override { owner->reset(); }
    } deleting;
    // The listener resets the test's own pointer, so a null `editor` afterwards shows that the
    // deletion took place during the notification.
    deleting.owner = &editor;
    RecordingListener before;
    RecordingListener after;
    // Listeners are told in the order in which they were added, so the place of the deleting one
    // between the two recorders decides which of them hears anything.
    editor->AddListener(&before);
    editor->AddListener(&deleting);
    editor->AddListener(&after);
    editor->NotifyChanged();
    EXPECT_EQ(editor, nullptr);
    EXPECT_EQ(before.heard.size(), 1u);
    EXPECT_TRUE(after.heard.empty());
}

TEST_F(property_editors, EveryKindRendersWithAndWithoutItsOperatorBox)
{
    std::vector<TarvoProperty> rows = OneRowPerType(kColours);
    // This row has to stay last and the first row has to stay editable: the brightness checks
    // below take them as back() and front().
    rows.push_back(TarvoPropertyRow{
        .type = TarvoPropertyType::Text, .label = L"Read-only", .key = "o.RO", .editable = false}
                       .Text(L"fixed"));
    for (bool withOperator : {false, true})
    {
        // The sheet does not own its children. Declared before the editors, it outlives them, and
        // each one can detach itself from its parent when it is destroyed.
        Sheet sheet;
        std::vector<std::unique_ptr<TarvoPropertyComponent>> editors;
        int y = 0;
        for (const TarvoProperty& row : rows)
        {
            auto editor = CreatePropertyComponent(row, withOperator);
            if (editor == nullptr)
                continue; // the type without an editor
            // The local pointer is empty after the move, so the lines below reach the editor
            // through back().
            editors.push_back(std::move(editor));
            editors.back()->setBounds(0, y, 460, editors.back()->GetPreferredHeight());
            // "Between" brings up the second value field, so the picture with operator boxes also
            // shows a row with two fields.
            if (withOperator && row.GetType() == TarvoPropertyType::Decimal)
                editors.back()->SetOperator(TarvoFilterOperator::Between);
            y += editors.back()->GetPreferredHeight();
            sheet.addAndMakeVisible(*editors.back());
        }
        // The height is known only now, after the heights of all the rows have been added up in
        // `y`.
        sheet.setSize(460, y);
        SnapshotToGallery(sheet, withOperator ? "properties/editors-with-operators" : "properties/editors");
        // The read-only row's label is drawn at half opacity, so its brightest label pixel is
        // darker than an editable row's (light text on the dark label cell).
        const auto brightestLabelPixel = [](TarvoPropertyComponent& editor)
        {
            // The 60 pixels on the left lie inside the label column, which at a width of 460 is
            // 153 wide, so the value beside it does not affect the result.
            const juce::Image image =
                editor.createComponentSnapshot({0, 0, 60, editor.getHeight()}, true, 1.0f);
            float brightest = 0.0f;
            for (int y = 0; y < image.getHeight(); ++y)
                for (int x = 0; x < image.getWidth(); ++x)
                    brightest = std::max(brightest, image.getPixelAt(x, y).getBrightness());
            return brightest;
        };
        // The margin of 0.1 demands a visible difference, not just one of rounding.
        EXPECT_LT(brightestLabelPixel(*editors.back()) + 0.1f, brightestLabelPixel(*editors.front()));
        // The first row is disabled only after it has served as the bright one above. It is then
        // compared with the second row, which is still enabled, so dimming has to follow a later
        // change too and not just the way the row was built.
        editors.front()->setEnabled(false);
        EXPECT_LT(brightestLabelPixel(*editors.front()) + 0.1f, brightestLabelPixel(*editors[1]));
    }
}
