// Query parameters and their dialog, driven through the component driver under Xvfb.
#include "tests/support/Snapshot.h"
#include "tests/ui/queries/QueriesFixture.h"

#include "ui/queries/TarvoQueryPramsDlg.h"

#include "common/DateUtils.h"
#include "common/TextConversions.h"
#include "host/ui/ComponentDriver.h"

#include <fmt/format.h>
#include <fmt/xchar.h>

#include <filesystem>

namespace
{
using query_parameters = QueriesFixture;

// Today's local midnight in seconds, as the date parameter writes it.
std::wstring TodaysMidnight()
{
    // The day goes through text so that the time of day is dropped. tm_mon counts from 0 and
    // tm_year from 1900, hence the two additions: January is 0 and is written as 01.
    const time_t now = time(nullptr);
    tm local{};
    localtime_r(&now, &local);
    const std::string day =
        fmt::format("{:02d}/{:02d}/{:04d}", local.tm_mday, local.tm_mon + 1, local.tm_year + 1900);
    return fmt::format(L"{:d}", static_cast<int64_t>(ParseDateToTime(day, false)));
}

// One parameter of each kind, a user choice first.
std::vector<std::unique_ptr<TarvoQueryParameter>> OneOfEachKind()
{
    // The order matters. The tests index this vector from 0, and the dialog numbers its editors
    // value.1 to value.7 in the same order, so the colour is parameters[6] and value.7.
    auto user = std::make_unique<TarvoQueryParameterChoice>(L"Created by", true);
    // The ids run against the alphabet: id 0 has the text that sorts last. This lets a test tell
    // sorting by text from sorting by id.
    user->AddChoice(0, L"zero");
    user->AddChoice(3, L"Luis Gómez");
    user->AddChoice(4, L"marta Sanz");
    std::vector<std::unique_ptr<TarvoQueryParameter>> parameters;
    parameters.push_back(std::move(user));
    parameters.push_back(std::make_unique<TarvoQueryParameterString>(L"Name", false));
    // The upper limits here and in the next parameter are the largest 32-bit integer and the
    // largest finite double.
    parameters.push_back(std::make_unique<TarvoQueryParameterInteger>(L"Session", false, 0, 2147483647, 1));
    parameters.push_back(
        std::make_unique<TarvoQueryParameterDouble>(L"Price", false, 0, 1.7976931348623157e308, 0.5));
    parameters.push_back(std::make_unique<TarvoQueryParameterBool>(L"Modified page", false));
    parameters.push_back(std::make_unique<TarvoQueryParameterDate>(L"Creation date", false));
    parameters.push_back(std::make_unique<TarvoQueryParameterColour>(
        L"A colour label long enough to end in an ellipsis in its column", false));
    return parameters;
}

TEST_F(query_parameters, presets_give_the_value_and_display_texts_of_each_kind)
{
    struct Case
    {
        // Not owned: it points at the locals below, which live until the test ends.
        TarvoQueryParameter* parameter;
        std::wstring preset;
        std::wstring value;
        std::wstring display;
    };
    // Each row presets an object of its own, so no row sees what an earlier one left behind.
    TarvoQueryParameterBool yes(L"b", false), no(L"b", false);
    TarvoQueryParameterColour red(L"c", false);
    TarvoQueryParameterChoice choice(L"ch", false), unparsable(L"ch", false);
    choice.AddChoice(3, L"Tres");
    TarvoQueryParameterInteger integer(L"i", false, 0, 100, 1);
    TarvoQueryParameterDate date(L"d", false);
    // A bool turns any of these presets into 1 or 0: "7" is yes, and "x", which is no number, is
    // no. The colour 16711680 is 255 * 65536, shown in hex as FF0000. An unreadable choice becomes
    // id 0, which has no text here, while the integer keeps unreadable text as it is.
    const Case cases[] = {
        {&yes, L"7", L"1", L"yes"},
        {&no, L"x", L"0", L"no"},
        {&red, L"16711680", L"16711680", L"FF0000"},
        {&choice, L"3", L"3", L"Tres"},
        {&unparsable, L"abc", L"0", L""},
        {&integer, L"abc", L"abc", L"abc"},
        {&date, L"0", L"0", FormatTime(0, L"%d/%m/%Y")},
    };
    for (const Case& c : cases)
    {
        c.parameter->SetValue(c.preset);
        EXPECT_EQ(c.parameter->GetValueText(), c.value) << WideToUtf8(c.preset);
        EXPECT_EQ(c.parameter->GetDisplayText(), c.display) << WideToUtf8(c.preset);
    }
}

TEST_F(query_parameters, editors_write_their_values_when_made)
{
    auto parameters = OneOfEachKind();
    // Declared after the parameters and so destroyed before them, which keeps an editor from
    // outliving the parameter it writes to.
    std::vector<std::unique_ptr<juce::Component>> editors;
    for (auto& parameter : parameters)
        editors.emplace_back(parameter->CreateEditor());
    // Nothing has called SetValue, so these texts come from CreateEditor alone. The integer is
    // written with six decimals and the double with two.
    EXPECT_EQ(parameters[0]->GetValueText(), L"0");
    EXPECT_EQ(parameters[2]->GetValueText(), L"0.000000");
    EXPECT_EQ(parameters[3]->GetValueText(), L"0.00");
    EXPECT_EQ(parameters[4]->GetValueText(), L"0");
    EXPECT_EQ(parameters[5]->GetValueText(), TodaysMidnight());
    EXPECT_EQ(parameters[6]->GetValueText(), L"0");
    EXPECT_EQ(parameters[6]->GetDisplayText(), L"000000");

    auto* box = dynamic_cast<juce::ComboBox*>(editors[0].get());
    ASSERT_NE(box, nullptr);
    // Three choices plus a blank entry at the top. The rest are sorted by text: by id, "zero"
    // would come first.
    ASSERT_EQ(box->getNumItems(), 4);
    EXPECT_EQ(box->getItemText(0), " ");
    EXPECT_EQ(box->getItemText(1), "Luis Gómez");
    EXPECT_EQ(box->getItemText(2), "marta Sanz");
    EXPECT_EQ(box->getItemText(3), "zero");
    EXPECT_EQ(box->getSelectedItemIndex(), -1) << "a selected id of 0 shows no entry";
    // The value was "0" before this pick too, so only the display text shows that the entry was
    // really taken.
    box->setSelectedItemIndex(3, juce::sendNotificationSync);
    EXPECT_EQ(parameters[0]->GetValueText(), L"0") << "the id-0 choice";
    EXPECT_EQ(parameters[0]->GetDisplayText(), L"zero");
}

TEST_F(query_parameters, the_dialog_shows_one_row_per_kind_and_its_editors_are_driven_by_id)
{
    // The dialog gets a pointer to the vector of raw pointers, so both vectors are declared before
    // it and outlive it.
    auto owned = OneOfEachKind();
    std::vector<TarvoQueryParameter*> parameters;
    for (auto& parameter : owned)
        parameters.push_back(parameter.get());
    auto dialog = std::make_unique<TarvoQueryPramsDlg>(&parameters);
    dialog->setBounds(20, 20, 600, 400);
    dialog->addToDesktop(juce::ComponentPeer::windowHasTitleBar);
    dialog->setVisible(true);
    host::ComponentDriver driver(session_.GetPalettes());
    driver.AddWindow("parameters", dialog.get());
    // Work queued while the window opened runs before the dump is taken.
    host::ComponentDriver::DeliverPendingMessages();

    const std::string dump = driver.Dump("parameters");
    // Ids count from 1. The space after the number keeps "value.1" from matching a longer number
    // such as "value.10".
    for (int row = 1; row <= 7; ++row)
        EXPECT_NE(dump.find("value." + std::to_string(row) + " "), std::string::npos) << dump;
    EXPECT_EQ(dialog->GetTable().getNumRows(), 7);
    EXPECT_EQ(dialog->GetTable().getRowHeight(), 24);

    // The choice is set by its text and stored by its id, so "Luis Gómez" is read back as 3.
    driver.Set("value.1", "Luis Gómez");
    driver.Set("value.2", "Madrid, Spain");
    driver.Set("value.3", "12");
    driver.Set("value.4", "2.5");
    // Making the editor wrote 0, so one press turns the bool to 1.
    driver.Press("value.5");
    EXPECT_EQ(parameters[0]->GetValueText(), L"3");
    EXPECT_EQ(parameters[1]->GetValueText(), L"Madrid, Spain");
    EXPECT_EQ(parameters[2]->GetValueText(), L"12.000000");
    EXPECT_EQ(parameters[3]->GetValueText(), L"2.50");
    EXPECT_EQ(parameters[4]->GetValueText(), L"1");
    driver.Set("value.1", " ");
    // The blank entry stores the smallest 32-bit integer and not 0, because 0 is the id of a real
    // choice, "zero".
    EXPECT_EQ(parameters[0]->GetValueText(), L"-2147483648");

    // The picker's two outcomes are called directly on the component, so no colour window has to
    // be driven.
    auto* swatch = dynamic_cast<TarvoQueryParameterColour::ColourPropertyComponent*>(driver.Find("value.7"));
    ASSERT_NE(swatch, nullptr);
    swatch->SelectionCancelled();
    // Cancelling keeps the value that was written when the editor was made.
    EXPECT_EQ(parameters[6]->GetValueText(), L"0");
    swatch->ColourSelected(juce::Colours::red);
    // The opaque red has an alpha of 255, which is left out of the value: 0xFF0000 is 16711680.
    EXPECT_EQ(parameters[6]->GetValueText(), L"16711680");
    EXPECT_EQ(parameters[6]->GetDisplayText(), L"FF0000");

    dialog->repaint();
    host::ComponentDriver::DeliverPendingMessages();
    EXPECT_TRUE(std::filesystem::exists(SnapshotToGallery(*dialog, "queries/query-parameters")));
    driver.RemoveWindow(dialog.get());
    dialog->removeFromDesktop();
}

TEST_F(query_parameters, a_clones_editor_leaves_the_original)
{
    // The loop keeps the temporary vector alive until its last round, so each parameter is valid
    // throughout the body.
    for (auto& parameter : OneOfEachKind())
    {
        parameter->SetValue(L"1");
        // Read back instead of assuming "1", since a kind may write its value in a form of its
        // own.
        const std::wstring before = parameter->GetValueText();
        // Clone returns a raw pointer that the caller owns.
        std::unique_ptr<TarvoQueryParameter> clone(parameter->Clone());
        EXPECT_EQ(clone->GetValueText(), before);
        EXPECT_EQ(clone->GetName(), parameter->GetName());
        // Making an editor may already write a value, so this step alone would change the original
        // if the two shared their state.
        std::unique_ptr<juce::Component> editor(clone->CreateEditor());
        // Each kind of editor is changed in its own way, with a notification so that its listener
        // writes the value. The toggle goes to false because the preset "1" had set it, which
        // makes this a real change.
        if (auto* text = dynamic_cast<juce::TextEditor*>(editor.get()))
            text->setText("changed", juce::sendNotification);
        else if (auto* slider = dynamic_cast<juce::Slider*>(editor.get()))
            slider->setValue(5, juce::sendNotificationSync);
        else if (auto* box = dynamic_cast<juce::ComboBox*>(editor.get()))
            box->setSelectedItemIndex(0, juce::sendNotificationSync);
        else if (auto* toggle = dynamic_cast<juce::Button*>(editor.get()))
            toggle->setToggleState(false, juce::sendNotificationSync);
        else if (auto* swatch =
                     dynamic_cast<TarvoQueryParameterColour::ColourPropertyComponent*>(editor.get()))
            swatch->ColourSelected(juce::Colours::blue);
        EXPECT_EQ(parameter->GetValueText(), before) << WideToUtf8(parameter->GetName());
    }
}
} // namespace
