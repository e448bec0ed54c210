// The PDF presets dialog against the stand-in server's two presets and three host presets, one
// of them named as a server preset: its rows, sorting, buttons, "Add" and a server that is down.

#include "tests/plugin/PluginFixture.h"
#include "tests/support/StandInServer.h"

#include "soap/Commands/SCGetPresets.h"
#include "soap/Commands/SCSetPresets.h"
#include "tools/content-server/WireRecord.h"
#include "ui/presets/NorlaPresetsDialog.h"

#include "host/kernel/Application.h"
#include "host/ui/ComponentDriver.h"

#include <algorithm>

namespace
{
class PresetsDialog : public PluginFixture
{
protected:
    void SetUp() override
    {
        PluginFixture::SetUp();
        ServeDemoFixture();
        session_->GetApplication().GetPdfPresets().SetFolder(folder_ / "presets");
        // "PDF web" is also a server preset's name. P9 and p10 differ in case and digit count: a
        // comparison that ignored case but went character by character would put p10 first, since
        // 1 sorts before 9.
        for (const wchar_t* name : {L"PDF web", L"P9", L"p10"})
        {
            host::PdfPreset preset;
            preset.name = name;
            preset.description = std::wstring(L"Host ") + name;
            session_->GetApplication().GetPdfPresets().Install(preset);
        }
        LoadPluginLoggedIn();
    }
    void TearDown() override
    {
        // The fixture goes down before the demo answers are withdrawn, so any call made while it
        // closes still meets the server it logged in to.
        PluginFixture::TearDown();
        QuietStandInServer();
    }

    static std::vector<std::wstring> Names(const NorlaPresetsDialog& dialog)
    {
        std::vector<std::wstring> names;
        for (const PresetRow& row : dialog.GetRows())
            names.push_back(row.name);
        return names;
    }
    // The index of the row with that name. A name that is not listed gives the number of rows,
    // which compares as after every row.
    static std::ptrdiff_t Position(const NorlaPresetsDialog& dialog, const std::wstring& name)
    {
        const auto names = Names(dialog);
        return std::find(names.begin(), names.end(), name) - names.begin();
    }
    // A dialog under a component driver. The destructor takes the window off the driver while both
    // still exist; members then go in reverse order, the driver before the dialog.
    struct Driven
    {
        explicit Driven(host::Session& session) : driver(session.GetPalettes())
        {
            dialog.setBounds(0, 0, 415, 300);
            dialog.setVisible(true);
            driver.AddWindow("presets", &dialog);
        }
        ~Driven() { driver.RemoveWindow(&dialog); }
        // The id must belong to a component of the dialog, as the result of Find is used
        // unchecked.
        bool Enabled(const char* id) { return driver.Find(id)->isEnabled(); }
        NorlaPresetsDialog dialog;
        host::ComponentDriver driver;
    };
};
using presets_dialog = PresetsDialog;
} // namespace

TEST_F(presets_dialog, lists_the_server_presets_first_and_a_shared_name_once)
{
    NorlaPresetsDialog dialog;
    EXPECT_EQ(Names(dialog), (std::vector<std::wstring>{L"Prensa alta calidad", L"PDF web", L"P9", L"p10"}));
    const auto& rows = dialog.GetRows();
    EXPECT_EQ(rows[1].serverId, 2);
    // The shared name keeps its server identity, id 2, and -1 marks that the row does not stand
    // for a host preset.
    EXPECT_EQ(rows[1].hostPosition, -1);
    // Positions among the host's own presets: P9, PDF web, p10 in file-name order.
    EXPECT_EQ(rows[2].hostPosition, 0);
    // Position 1 is the host's own "PDF web", hidden behind the server's row, so the host
    // positions jump from 0 to 2.
    EXPECT_EQ(rows[3].hostPosition, 2);
    EXPECT_EQ(rows[3].version, 0);
}

TEST_F(presets_dialog, sorts_by_version_and_by_natural_name)
{
    NorlaPresetsDialog dialog;
    // The header's callback is called directly. True puts the highest version first: 3, 1, then
    // the two host presets at 0.
    dialog.sortOrderChanged(NorlaPresetsDialog::VersionColumn, true);
    ASSERT_EQ(dialog.GetRows().size(), 4u);
    EXPECT_EQ(dialog.GetRows()[0].version, 3);
    EXPECT_EQ(dialog.GetRows()[1].version, 1);
    EXPECT_EQ(dialog.GetRows()[2].version, 0);
    EXPECT_EQ(dialog.GetRows()[3].version, 0);
    dialog.sortOrderChanged(NorlaPresetsDialog::VersionColumn, false);
    EXPECT_EQ(dialog.GetRows()[3].version, 3);

    // Ascending names come with the header's backwards direction; case does not count.
    dialog.sortOrderChanged(NorlaPresetsDialog::NameColumn, false);
    EXPECT_LT(Position(dialog, L"P9"), Position(dialog, L"p10"));
    dialog.sortOrderChanged(NorlaPresetsDialog::NameColumn, true);
    EXPECT_GT(Position(dialog, L"P9"), Position(dialog, L"p10"));
}

TEST_F(presets_dialog, the_buttons_follow_the_selected_row_and_an_empty_area_click_disables_both)
{
    Driven d(*session_);
    EXPECT_FALSE(d.Enabled("btAdd"));
    EXPECT_FALSE(d.Enabled("btEdit"));
    // Row 0 is a server preset, which can be edited but not added again; row 3 is the host's p10,
    // where it is the other way round.
    d.driver.Select("presetsTable", {0});
    EXPECT_FALSE(d.Enabled("btAdd"));
    EXPECT_TRUE(d.Enabled("btEdit"));
    d.driver.Select("presetsTable", {3});
    EXPECT_TRUE(d.Enabled("btAdd"));
    EXPECT_FALSE(d.Enabled("btEdit"));
    // Below the four rows.
    d.driver.Click("presetsTable", juce::Point<int>(100, 220));
    EXPECT_EQ(d.dialog.GetTable().getNumSelectedRows(), 0);
    EXPECT_FALSE(d.Enabled("btAdd"));
    EXPECT_FALSE(d.Enabled("btEdit"));
}

TEST_F(presets_dialog, add_sends_the_host_preset_and_reloads_it_as_version_one)
{
    Driven d(*session_);
    // Drops the requests that logging in and filling the dialog made, leaving those of the button.
    StandInServer().ClearRequests();
    d.driver.Select("presetsTable", {3});
    d.driver.Press("btAdd");

    std::vector<RecordedRequest> sent;
    for (RecordedRequest& request : StandInServer().Requests())
        if (request.commandType == SCSetPresets::kCode)
            sent.push_back(std::move(request));
    ASSERT_EQ(sent.size(), 1u);
    // The preset goes out with id 0; the server's own id for it is seen below in the reloaded row.
    EXPECT_EQ(wire::Get(sent[0].params, SCSetPresets::PresetId), 0);
    EXPECT_EQ(wire::Get(sent[0].params, SCSetPresets::Name), L"p10");
    const auto& rows = d.dialog.GetRows();
    // Looked up by name, because the row may stand elsewhere after the reload.
    const auto row =
        std::find_if(rows.begin(), rows.end(), [](const PresetRow& r) { return r.name == L"p10"; });
    ASSERT_NE(row, rows.end());
    EXPECT_EQ(row->version, 1);
    EXPECT_GT(row->serverId, 2);
    // The host's copy is changed too: its description gains a second line with the version.
    EXPECT_EQ(session_->GetApplication().GetPdfPresets().Find(L"p10")->description, L"Host p10\nversion:1");
    EXPECT_TRUE(ui_->GetRecorded("alert").empty());
}

TEST_F(presets_dialog, a_refused_add_says_so)
{
    Driven d(*session_);
    ScriptedReply refused;
    refused.error = {10, L"No more presets"};
    // Scripted after the dialog has loaded, and for the set command alone, so the list itself is
    // still answered.
    StandInServer().ScriptReply(SCSetPresets::kCode, refused);
    d.driver.Select("presetsTable", {2});
    d.driver.Press("btAdd");
    StandInServer().ClearScript(SCSetPresets::kCode);
    const auto alerts = ui_->GetRecorded("alert");
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].title, L"Error adding preset: Error 10: No more presets");
}

TEST_F(presets_dialog, with_the_server_down_the_table_is_empty_and_one_error_is_shown)
{
    ScriptedFault fault;
    fault.kind = ScriptedFault::Kind::CloseConnection;
    // The fault must be in place before Driven is made, because the dialog asks for its presets
    // while it is constructed.
    StandInServer().ScriptFault(SCGetPresets::kCode, fault);
    // Forgets what was recorded during login, so the count at the end covers the dialog alone,
    // whatever the kind of message.
    ui_->ClearRecorded();
    Driven d(*session_);
    StandInServer().ClearScript(SCGetPresets::kCode);
    EXPECT_TRUE(d.dialog.GetRows().empty());
    EXPECT_FALSE(d.Enabled("btAdd"));
    EXPECT_FALSE(d.Enabled("btEdit"));
    EXPECT_EQ(ui_->GetRecorded().size(), 1u);
}

TEST_F(presets_dialog, a_refused_edit_warns_with_the_servers_error_and_reloads)
{
    Driven d(*session_);
    ScriptedReply refused;
    refused.error = {10, L"Read-only presets"};
    StandInServer().ScriptReply(SCSetPresets::kCode, refused);
    // The host's editor: a new description, then OK.
    ui_->QueueDialogAnswer(
        [](juce::Component& editor)
        {
            if (auto* field = dynamic_cast<juce::TextEditor*>(editor.findChildWithID("description")))
                field->setText("Edited");
            return 1;
        });
    // The editor opens inside the button press, so its answer had to be queued before this.
    d.driver.Select("presetsTable", {0});
    d.driver.Press("btEdit");
    StandInServer().ClearScript(SCSetPresets::kCode);
    const auto alerts = ui_->GetRecorded("alert");
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].title, L"Error editing preset: Error 10: Read-only presets");
    EXPECT_EQ(d.dialog.GetRows().size(), 4u);
    // Still version 3: the refused edit left the server's preset as it was.
    EXPECT_EQ(d.dialog.GetRows()[0].version, 3);
}
