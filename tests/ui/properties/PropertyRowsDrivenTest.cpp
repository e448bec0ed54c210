// The property rows as a script meets them: a panel with one row per type and a filter row with
// its operator box, shown in a palette of the substitute host (no palette of the plug-in shows
// them yet), against the stand-in server serving the demo fixture (the choice lists from its
// lookups), driven through the component driver by the rows' component IDs, and compared with
// the same edits typed and clicked directly. The multi-choice dialog is driven while it is modal.
#include "tests/ui/properties/PropertiesFixture.h"

#include "ui/properties/TarvoOperatorFilterComponent.h"
#include "ui/properties/TarvoPropertyPanel.h"

#include <cstdlib>
#include <filesystem>

#include "common/TextConversions.h"
#include "host/ui/ComponentDriver.h"
#include "host/ui/Palette.h"
#include "host/ui/XDisplay.h"
#include "tests/support/PluginHost.h"
#include "tests/support/TempFolder.h"

namespace
{
class RecordingPanelListener : public TarvoPropertyPanel::Listener
{
public:
    void PropertyChanged(TarvoProperty& property) override
    {
        heard.push_back(property.GetKey() + "=" + WideToUtf8(property.GetValueText()));
    }
    std::vector<std::string> heard;
};

// The rows above, the filter conditions below (made as the filter bar makes them).
class PropertiesView : public juce::Component
{
public:
    explicit PropertiesView(RecordingPanelListener& listener)
    {
        std::vector<TarvoProperty> properties = OneRowPerType(kFixtureSizes);
        properties.push_back(TarvoPropertyRow{
            .type = TarvoPropertyType::List, .label = L"Priority", .key = "o.PRIORITY", .editable = true}
                                 .AuxData({.fieldId = 2, .choiceListId = kFixturePriorities}, nullptr));
        rows.SetProperties(properties);
        rows.AddListener(&listener);
        std::vector<std::unique_ptr<TarvoPropertyComponent>> conditions;
        conditions.push_back(CreatePropertyComponent(
            TarvoPropertyRow{
                .type = TarvoPropertyType::Decimal, .label = L"Price", .key = "f.PRICE", .editable = true}
                .Bool(true),
            true));
        conditions.push_back(CreatePropertyComponent(
            TarvoPropertyRow{
                .type = TarvoPropertyType::Text, .label = L"Name", .key = "f.NAME", .editable = true}
                .Bool(true),
            true));
        for (auto& condition : conditions)
            condition->AddListener(&filters);
        filters.AddSection(std::move(conditions));
        filters.AddListener(&listener);
        addAndMakeVisible(rows);
        addAndMakeVisible(filters);
        setSize(460, 505);
    }
    void resized() override
    {
        rows.setBounds(0, 0, getWidth(), 445);
        filters.setBounds(0, 445, getWidth(), 60);
    }

    TarvoPropertyPanel rows;
    TarvoPropertyPanel filters;
};

// One edit, as a script writes it and as a user does it directly.
struct Edit
{
    const char* id;
    std::string value; // for `ui set`
    bool pressReturn;
    std::function<void(juce::Component&)> direct;
};

void TypeDirectly(juce::Component& root, const char* id, const juce::String& text)
{
    auto& field = Find<juce::TextEditor>(root, id);
    field.grabKeyboardFocus();
    field.selectAll();
    field.insertTextAtCaret(text);
    field.keyPressed(juce::KeyPress(juce::KeyPress::returnKey));
    PumpPending();
}

const std::vector<Edit>& Edits()
{
    static const std::vector<Edit> edits = {
        {"o.NAME", "Back page", true, [](juce::Component& r) { TypeDirectly(r, "o.NAME", "Back page"); }},
        {"o.PAGES", "36", true, [](juce::Component& r) { TypeDirectly(r, "o.PAGES", "36"); }},
        {"o.PRICE", "2.25", true, [](juce::Component& r) { TypeDirectly(r, "o.PRICE", "2.25"); }},
        {"o.CODE", "B-2", true, [](juce::Component& r) { TypeDirectly(r, "o.CODE", "B-2"); }},
        {"o.PRIORITY_2", "Normal", false,
         [](juce::Component& r)
         { Find<juce::ComboBox>(r, "o.PRIORITY_2").setSelectedItemIndex(1, juce::sendNotificationSync); }},
        {"o.SECTION", "Portada", false,
         [](juce::Component& r)
         { Find<juce::ComboBox>(r, "o.SECTION").setSelectedItemIndex(0, juce::sendNotificationSync); }},
        // A click also takes the keyboard focus from the field that had it.
        {"o.CLOSED", "off", false,
         [](juce::Component& r)
         {
             auto& toggle = Find<juce::Button>(r, "o.CLOSED");
             toggle.triggerClick();
             toggle.grabKeyboardFocus();
         }},
    };
    return edits;
}

std::string Line(const std::string& dump, const std::string& id)
{
    const auto at = dump.find(id + " ");
    if (at == std::string::npos)
        return {};
    return dump.substr(at, dump.find('\n', at) - at);
}
} // namespace

class property_rows_driven : public PropertiesFixture
{
protected:
    // The choice lists come from the demo fixture's lookup tables; the real plug-in is loaded into
    // the host as the runner loads it, so the rows live in the plug-in's own surroundings (its
    // look-and-feel, catalogue and UI scale).
    void SetUp() override
    {
        if (!host::IsDisplayAvailable())
            GTEST_SKIP() << "no X display";
        ServeDemoFixture();
        plugins_ = LoadRealPlugin(session_, folder_.Path());
        ASSERT_TRUE(plugins_->IsLoaded());
    }
    void TearDown() override { UnloadRealPlugin(plugins_); }

    TempFolder folder_{"tarvo-properties-plugin"};
    std::unique_ptr<host::PlugInHost> plugins_;

    PropertiesView& ShowView(RecordingPanelListener& listener)
    {
        auto view = std::make_unique<PropertiesView>(listener);
        PropertiesView& shown = *view;
        session_.GetPalettes().Create(L"Properties", std::move(view)).Show();
        PumpPending();
        return shown;
    }
};

TEST_F(property_rows_driven, ScriptedEditsReachTheListenerAsDirectOnesDo)
{
    RecordingPanelListener driven;
    PropertiesView& view = ShowView(driven);
    host::ComponentDriver driver(session_.GetPalettes());
    for (const Edit& edit : Edits())
    {
        driver.Set(edit.id, edit.value);
        if (edit.pressReturn)
            driver.Key({"return"});
        host::ComponentDriver::DeliverPendingMessages();
        PumpPending();
    }
    const std::string dump = driver.Dump("Properties");
    EXPECT_NE(Line(dump, "o.NAME").find("\"Back page\""), std::string::npos) << dump;
    EXPECT_NE(Line(dump, "o.SECTION").find("\"Portada\""), std::string::npos) << dump;
    EXPECT_NE(Line(dump, "o.PRIORITY_2").find("\"Normal\""), std::string::npos) << dump;
    SnapshotToGallery(view, "properties/driven-panel");

    RecordingPanelListener direct;
    PropertiesView other(direct);
    ShownOnDesktop shown(other, 460, 505);
    for (const Edit& edit : Edits())
        edit.direct(other);
    PumpPending();

    // Each commit once per Return or click, and once more when the field loses the focus to the
    // next row: the same for a script as for a user. (A UTF-8 text row has no value text.)
    const std::vector<std::string> expected = {"o.NAME=Back page", "o.NAME=Back page", "o.PAGES=36",
                                               "o.PAGES=36",       "o.PRICE=2.250000", "o.PRICE=2.250000",
                                               "o.CODE=",          "o.PRIORITY=2",     "o.SECTION=1",
                                               "o.CLOSED=0",       "o.CODE="};
    EXPECT_EQ(driven.heard, direct.heard);
    EXPECT_EQ(direct.heard, expected);
    std::vector<TarvoPropertyComponent*> editors;
    view.rows.GetPropertyComponents(editors);
    EXPECT_EQ(editors[8]->GetProperty().GetNarrowValue(), "B-2");
}

TEST_F(property_rows_driven, BetweenShowsTheSecondFieldOfAFilterRow)
{
    RecordingPanelListener heard;
    PropertiesView& view = ShowView(heard);
    host::ComponentDriver driver(session_.GetPalettes());
    std::string dump = driver.Dump("Properties");
    EXPECT_NE(Line(dump, "f.PRICE.operator").find("\"Unused\""), std::string::npos) << dump;
    EXPECT_NE(Line(dump, "f.PRICE").find("disabled"), std::string::npos) << dump;
    EXPECT_EQ(Line(dump, "f.PRICE.second"), "");

    driver.Set("f.PRICE.operator", "Between");
    driver.Set("f.PRICE", "1.5");
    driver.Key({"return"});
    driver.Set("f.PRICE.second", "9.5");
    driver.Key({"return"});
    host::ComponentDriver::DeliverPendingMessages();
    PumpPending();
    dump = driver.Dump("Properties");
    EXPECT_NE(Line(dump, "f.PRICE.second").find("\"9.5\""), std::string::npos) << dump;
    EXPECT_NE(Line(dump, "f.PRICE").find("enabled"), std::string::npos) << dump;

    std::vector<TarvoPropertyComponent*> conditions;
    view.filters.GetPropertyComponents(conditions);
    EXPECT_EQ(conditions[0]->GetOperator(), TarvoFilterOperator::Between);
    EXPECT_EQ(conditions[0]->GetProperty().GetDecimalValue(), 1.5);
    EXPECT_EQ(conditions[0]->GetProperty().GetSecondDecimalValue(), 9.5);
    EXPECT_EQ(conditions[0]->GetProperty().GetFilterKey(), "f.PRICE");
    EXPECT_EQ(heard.heard, (std::vector<std::string>{"f.PRICE=1.500000", "f.PRICE=1.500000"}));

    driver.Select("f.NAME.operator", {3}); // "Contain"
    EXPECT_EQ(conditions[1]->GetOperator(), TarvoFilterOperator::Contain);
    SnapshotToGallery(view, "properties/driven-filters");
}

TEST_F(property_rows_driven, TheMultiChoiceDialogIsDrivenWhileModal)
{
    RecordingPanelListener heard;
    ShowView(heard);
    host::ComponentDriver driver(session_.GetPalettes());
    std::string dialogDump;
    juce::Timer::callAfterDelay(1,
                                [&]
                                {
                                    dialogDump = driver.Dump("dialog");
                                    driver.Press("selectAll");
                                    driver.Press("ok");
                                });
    {
        host::ScriptedFrontEnd::LiveDialogScope live(ui_);
        driver.Press("o.INKS_1.choose");
    }
    EXPECT_NE(dialogDump.find("lbMultiList"), std::string::npos) << dialogDump;
    EXPECT_NE(dialogDump.find("\"Select All\""), std::string::npos) << dialogDump;
    EXPECT_EQ(heard.heard, std::vector<std::string>{"o.INKS=1,2,3"});
    const std::string dump = driver.Dump("Properties");
    EXPECT_NE(Line(dump, "o.INKS_1").find("\"P\xC3\xA1gina,Media p\xC3\xA1gina,Fald\xC3\xB3n\""),
              std::string::npos)
        << dump;
    EXPECT_EQ(ui_->GetRecorded("dialog").back().title, L"Inks");
}
