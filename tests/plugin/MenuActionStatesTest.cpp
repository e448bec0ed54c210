// The Tarvo menu's states for every state of the evaluation context: no document, local mode,
// disconnected, document kinds 0, 1, 3 and 9, read-only, privileges on and off, the tag-mark
// item's names and the host's own page action.

#include "commonVrell/document/KivraDocument.h"
#include "host/kernel/HostPageActions.h"
#include "plugin/PluginLoginData.h"
#include "plugin/actions/KivraActionComponent.h"
#include "plugin/actions/KivraActionStates.h"
#include "soap/session/TarvoPrivileges.h"
#include "tests/plugin/PluginFixture.h"

#include <gtest/gtest.h>

namespace
{
// The order is part of the table: the character at position n of a packed state string belongs to
// entry n here. Adding, removing or moving an action means changing every row's string at the same
// place.
const std::vector<host::ActionID> kActions = {
    0x186200, 0x186202, 0x18620C, 0x18620D, 0x18620E, 0x18620F, 0x186210, 0x186211, 0x186213,
    0x186215, 0x186219, 0x18621B, 0x186222, 0x186223, 0x186231, 0x186239, 0x18623A, 0x18623F,
    0x186240, 0x186246, 0x186247, 0x186248, 0x186249, 0x18624A, 0x18625D, 0x18625E, 0x18625F,
    0x186260, 0x186261, 0x186267, 0x186268, 0x18626C, 0x18626D, 0x18626E, 0x18626F, 0x186270,
    0x186271, 0x186272, 0x186273, 0x186274, 0x186275, 0x186278, 0x186279, 0x18627A,
};

// Selects the document that Open() puts in front before the states are read. The kinds without a
// remark have a saved record with nothing checked out.
enum class Front
{
    None,
    Kind0,    // a document without server record
    Working,  // kind 1, version 1, layout and content checked out
    Idle,     // kind 1, nothing checked out
    ReadOnly, // kind 1, read-only, nothing checked out
    Kind3,
    Kind9,
};

// The defaults describe a connected server session with all privileges, so a test that needs no
// more gives just a name and a front document.
struct Row
{
    const char* name;
    Front front;
    bool local = false;
    bool disconnected = false;
    bool privileges = true;
    // One character per action of kActions: 0 disabled, 1 enabled, 3 checked, '-' unchanged.
    // Spaces group the rows of the table for reading and are skipped.
    const char* states = "";
};

class MenuActionStates : public PluginFixture
{
protected:
    // The order matters: mode and privileges go into the settings before the session is made, the
    // plug-in is loaded and logged in on that session, and only then can the disconnecting notice
    // end the login. The document opens last, so it meets the finished context.
    void Start(const Row& row)
    {
        auto settings = Settings(row.local ? SessionMode::Local : SessionMode::Server);
        settings.allPrivileges = row.privileges;
        MakeSession(settings);
        LoadPluginLoggedIn();
        if (row.disconnected)
            tarvo_->Notices().PostKillUser(7);
        Open(row.front);
    }

    void Open(Front front)
    {
        if (front == Front::None)
            return;
        host::Document& doc = session_->GetApplication().NewDocument(L"Doc", 2);
        // Leaves a document open but without a saved record, unlike None, which returns before one
        // is created.
        if (front == Front::Kind0)
            return;
        KivraDocument handle(&doc, host::Database::kRootUID);
        handle.SetDocId(40);
        // Kind3 gives 3, Kind9 gives 9, and Working, Idle and ReadOnly all give 1. Those three
        // differ only in the read-only flag and the check-out data set below.
        handle.SetDocKind(front == Front::Kind3 ? 3 : front == Front::Kind9 ? 9 : 1);
        handle.SetVersion(1);
        handle.SetCEId(12);
        handle.SetDocDataValue2(3);
        handle.SetReadOnly(front == Front::ReadOnly);
        if (front == Front::Working)
            handle.SetEIInfo(5, 5, 0, true, true);
        // Comes after all the setters, so the record holds the complete set of values when the
        // states are asked for.
        handle.SaveRecord();
    }

    // The states the component leaves; an entry it does not update stays disabled and checked,
    // which it never sets itself.
    std::string States()
    {
        // Each entry starts as disabled and checked, a pair that serves as the mark for "not
        // touched".
        std::vector<std::pair<host::ActionID, host::ActionState>> states;
        for (host::ActionID action : kActions)
            states.push_back({action, host::ActionState{false, true, {}}});
        KivraActionComponent(nullptr).UpdateActionStates(states);
        std::string out;
        for (const auto& [action, state] : states)
            out += !state.enabled && state.checked ? '-' : state.checked ? '3' : state.enabled ? '1' : '0';
        // The untouched pair is tested first, since it would otherwise read as '3'. After that
        // checked wins over enabled: enabled and checked gives '3', enabled alone '1', neither
        // '0'.
        return out;
    }

    // Drops the grouping spaces so that positions line up with kActions: "-- 10-11" becomes
    // "--10-11".
    static std::string Packed(const char* states)
    {
        std::string out;
        for (const char* c = states; *c != 0; ++c)
            if (*c != ' ')
                out += *c;
        return out;
    }
};
} // namespace

TEST_F(MenuActionStates, EveryRowOfTheTableForEachContext)
{
    // Groups: about | check-ins | undo | tags (215 219 21B 222 223) | images (231 239) | display
    // (23A 23F) | merge | presets, local login, logout | EI (249) 24A 25D | box check-outs (25E 25F
    // 260 261) | 267 268 26C 26D | 26E 26F 270 | 271 272 273 | 274 275 | 278 279 27A
    const std::vector<Row> rows = {
        {"no document", Front::None, false, false, true,
         "-- ------ - 10-11 -1 31 - 100 003 0000 0-11 010 000 00 --0"},
        {"no document, local", Front::None, true, false, true,
         "-- 000000 0 00000 00 01 0 010 000 0000 0010 000 000 00 000"},
        {"disconnected", Front::Working, false, true, true,
         "-- 000000 0 00000 00 01 0 000 000 0000 0010 000 000 00 000"},
        {"local, layout document", Front::Working, true, false, true,
         "-- 000000 0 00000 00 01 0 010 000 0000 0010 100 000 00 000"},
        {"layout document at work", Front::Working, false, false, true,
         "-- 111111 1 11111 11 31 1 100 113 1111 1110 110 111 11 110"},
        {"layout document at work, no privileges", Front::Working, false, false, false,
         "-- 111111 1 11111 11 31 1 000 013 1111 1110 110 000 11 110"},
        {"layout document, nothing checked out", Front::Idle, false, false, true,
         "-- 000000 0 11111 01 31 0 100 013 1111 1110 110 111 00 110"},
        {"read-only layout document", Front::ReadOnly, false, false, true,
         "-- 000000 0 10011 01 31 0 100 003 0000 0010 100 000 00 000"},
        {"kind 0", Front::Kind0, false, false, true,
         "-- ------ - 10-11 -1 31 - 100 003 0000 0-11 010 000 00 --0"},
        {"kind 3", Front::Kind3, false, false, true,
         "-- ------ - 10-11 11 31 - 100 003 0000 0-10 010 000 00 --0"},
        {"kind 9", Front::Kind9, false, false, true,
         "-- --1--1 1 10-11 -1 31 1 100 003 0000 0-10 010 000 00 --0"},
    };
    // Every row needs a session of its own, so the fixture is torn down and set up again by hand.
    // The framework's SetUp serves the first row, and the last SetUp here leaves something for the
    // framework's own TearDown, which keeps the calls paired.
    for (const Row& row : rows)
    {
        Start(row);
        // In the first row the tag group "10-11" reads: 0x186215 enabled, 0x186219 disabled,
        // 0x18621B untouched, 0x186222 and 0x186223 enabled. A mismatch is reported with the row's
        // name and the remaining rows still run.
        EXPECT_EQ(States(), Packed(row.states)) << row.name;
        TearDown();
        PluginFixture::SetUp();
    }
}

TEST_F(MenuActionStates, TheTagMarkItemIsNamedByItsStateAndTheTogglesAreChecked)
{
    Start({"layout", Front::Working});
    // The entries are read back by index below: 0 is the tag-mark item, 1 and 2 are the two
    // toggles.
    std::vector<std::pair<host::ActionID, host::ActionState>> states = {
        {0x186215, {}}, {0x186222, {}}, {0x18623F, {}}};
    KivraActionComponent(nullptr).UpdateActionStates(states);
    // The item's name tells what choosing it will do, so while marks are shown it carries the
    // disabling key. The component sets a key here, not the text the user reads.
    EXPECT_EQ(states[0].second.name, KivraActionStates::kDisableTagMarksKey);
    EXPECT_TRUE(states[0].second.enabled);
    EXPECT_FALSE(states[1].second.checked);
    EXPECT_FALSE(states[2].second.checked);

    // All three settings are flipped from the state checked above, and the same vector is passed
    // again. The update must therefore replace the earlier name and set both check marks.
    tarvo_->TagUtils().SetTagMarksShown(false);
    tarvo_->TagUtils().SetTagSwitch(true);
    tarvo_->DisplaySettings().SetShowsAnnotations(true);
    KivraActionComponent(nullptr).UpdateActionStates(states);
    // The name changes with the setting while the item stays enabled in both states.
    EXPECT_EQ(states[0].second.name, KivraActionStates::kEnableTagMarksKey);
    EXPECT_TRUE(states[0].second.enabled);
    EXPECT_TRUE(states[1].second.checked);
    EXPECT_TRUE(states[2].second.checked);
}

TEST_F(MenuActionStates, TheHostsPageActionIsAnsweredByTheHostsComponent)
{
    // Begins without a document, where the host's page action has to come out disabled.
    Start({"none", Front::None});
    std::vector<std::pair<host::ActionID, host::ActionState>> states = {{host::kInsertPagesAction, {}}};
    KivraActionComponent(nullptr).UpdateActionStates(states);
    EXPECT_FALSE(states[0].second.enabled);
    session_->GetApplication().NewDocument(L"Doc", 1);
    // Cleared by hand so that the true expected below can only come from the second update, now
    // that a document is open.
    states[0].second.enabled = false;
    KivraActionComponent(nullptr).UpdateActionStates(states);
    EXPECT_TRUE(states[0].second.enabled);
}

TEST_F(MenuActionStates, TheMenusShowTheNamesOfTheResourceFile)
{
    Start({"layout", Front::Working});
    // Asks the session's actions instead of the component, so this covers the whole way from the
    // key to the text shown.
    EXPECT_EQ(session_->GetActions().GetState(0x186215).name, L"Hide Tag Marks");
    tarvo_->TagUtils().SetTagMarksShown(false);
    // No update is requested in between: asking for the state again is enough to pick up the
    // changed setting.
    EXPECT_EQ(session_->GetActions().GetState(0x186215).name, L"Show Tag Marks");
}
