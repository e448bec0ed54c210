// The suppressed-UI provider's answers for each state of the front document and the login.
#include "host/ui/SuppressedUI.h"
#include "commonVrell/document/KivraDocument.h"
#include "host/ui/HostMenus.h"
#include "plugin/PluginLoginData.h"
#include "plugin/actions/SelectionState.h"
#include "soap/session/TarvoPrivileges.h"
#include "tests/plugin/PluginFixture.h"

#include <gtest/gtest.h>

namespace
{
struct Front
{
    enum Kind
    {
        None,
        Own,      // the user's own document, no server id
        Server,   // server layout document, entity 5 not fully checked out
        Complete, // server layout document, every entity checked out with both flags (its pages
                  // carry none, and entity 0 is never checked out: Pages holds)
        ReadOnly,
    } kind;
    bool privileges; // every privilege in every context
};

// Answers of the first action query for one action of each rule, in the order of kActions.
struct Row
{
    Front front;
    bool local;
    std::vector<int> disabled;
};

const std::vector<uint32_t> kActions = {
    0x1803,   // Layout
    0x2103,   // Doc(55)
    0x4002,   // Doc(56)
    0x6A04,   // Doc(54)
    0x1814,   // Pages
    0xA50D,   // Front-editable-or-none
    0x9C02,   // Front-editable
    0x105,    // Front-server
    0x18626A, // Local
    0x186229, // Local-or-lacks(1084)
    0x18623B, // Always
    0x1234,   // not in the table
};

class SuppressedUITest : public PluginFixture
{
protected:
    void Start(bool local, bool privileges)
    {
        auto settings = Settings(local ? SessionMode::Local : SessionMode::Server);
        settings.allPrivileges = privileges;
        MakeSession(settings);
        LoadPluginLoggedIn();
    }

    void Open(Front::Kind kind)
    {
        if (kind == Front::None)
            return;
        host::Document& doc = session_->GetApplication().NewDocument(L"Doc", 2);
        if (kind == Front::Own)
            return;
        KivraDocument handle(&doc, host::Database::kRootUID);
        handle.SetDocId(40);
        handle.SetDocKind(1);
        handle.SetCEId(12);
        handle.SetDocDataValue2(3);
        handle.SetReadOnly(kind == Front::ReadOnly);
        handle.SetEIInfo(5, 0, 0, kind == Front::Complete, true);
        handle.SaveRecord();
    }

    host::ISuppressedUI& Provider()
    {
        auto* provider = session_->Query<host::ISuppressedUI>(host::kSuppressedUIIID);
        if (provider == nullptr)
            throw std::runtime_error("no provider");
        return *provider;
    }
};
} // namespace

TEST_F(SuppressedUITest, AnswersEveryActionRuleForEachFrontDocumentAndLogin)
{
    const std::vector<Row> rows = {
        // Layout Doc55 Doc56 Doc54 Pages FE/none FE  FS  Local 1084 Always other
        {{Front::None, false}, false, {0, 0, 0, 0, 0, 1, 0, 0, 0, 1, 1, 0}},
        {{Front::None, true}, false, {0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}},
        {{Front::None, true}, true, {0, 0, 0, 0, 0, 1, 0, 0, 1, 1, 1, 0}},
        {{Front::Own, false}, false, {0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0}},
        {{Front::Server, false}, false, {1, 1, 1, 1, 1, 1, 1, 1, 0, 1, 1, 0}},
        {{Front::Server, true}, false, {1, 0, 0, 0, 1, 1, 1, 1, 0, 0, 1, 0}},
        {{Front::Complete, false}, false, {0, 1, 1, 1, 1, 1, 1, 1, 0, 1, 1, 0}},
        {{Front::Complete, true}, false, {1, 0, 0, 0, 1, 1, 1, 1, 0, 0, 1, 0}},
        {{Front::ReadOnly, false}, false, {0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 1, 0}},
    };
    for (const auto& row : rows)
    {
        Start(row.local, row.front.privileges);
        Open(row.front.kind);
        std::vector<int> answers;
        for (uint32_t action : kActions)
            answers.push_back(Provider().IsActionDisabled(action) ? 1 : 0);
        EXPECT_EQ(answers, row.disabled) << "front " << row.front.kind << ", privileges "
                                         << row.front.privileges << ", local " << row.local;
        TearDown();
        PluginFixture::SetUp();
    }
}

TEST_F(SuppressedUITest, SecondQueriesWidgetsDragsAndMenuPaths)
{
    Start(false, false);
    Open(Front::Server);
    host::ISuppressedUI& p = Provider();
    EXPECT_TRUE(p.IsActionHidden(0x2104));
    EXPECT_FALSE(p.IsActionHidden(0x2103));
    EXPECT_TRUE(p.IsWidgetDisabled(0x183B, 0));
    EXPECT_TRUE(p.IsWidgetDisabled(0x602, 0x2141));
    EXPECT_TRUE(p.IsWidgetDisabled(0x604, 0x4096));
    EXPECT_FALSE(p.IsWidgetDisabled(0x604, 0x4014));
    EXPECT_TRUE(p.IsWidgetHidden(0x604, 0x4014));
    EXPECT_FALSE(p.IsWidgetHidden(0x183B, 0));
    EXPECT_TRUE(p.IsDragDropDisabled(0x1835, 0));
    EXPECT_TRUE(p.IsDragDropDisabled(0x77, 0x1835));
    EXPECT_TRUE(p.IsDragDropDisabled(0x2116, 0));
    EXPECT_FALSE(p.IsDragDropDisabled(0x2118, 0));
    // By equality, or containing "CharPanelPopup"; one character off is not suppressed.
    EXPECT_TRUE(p.IsMenuDisabled(L"Main:&Type:&Font"));
    EXPECT_TRUE(p.IsMenuHidden(L"RtMouseText:Size"));
    EXPECT_FALSE(p.IsMenuDisabled(L"Main:&Type:&Fonts"));
    EXPECT_TRUE(p.IsMenuDisabled(L"xCharPanelPopupy"));
    EXPECT_FALSE(p.IsPlatformDialogControlHidden(L"any"));

    // The selection's flags, as the selection observer leaves them.
    EXPECT_FALSE(p.IsActionDisabled(0x2C05));
    SelectionHasEIBoxNotCheckedOut = 1;
    EXPECT_TRUE(p.IsActionDisabled(0x2C05));
    SelectionHasEIBoxNotCheckedOut = 0;
}

TEST_F(SuppressedUITest, MenusOfTheHostAskTheProvider)
{
    Start(true, false);
    session_->GetActions().Register(
        {0x18626A, L"Local only", L"Tarvo:Local only"}, [] {}, [] { return host::ActionState{}; });
    session_->GetActions().Register(
        {0x2104, L"Hidden", L"Tarvo:Hidden"}, [] {}, [] { return host::ActionState{}; });
    host::HostMenus menus(session_->GetActions(), session_->GetPalettes(), session_.get());
    const std::string described = menus.Describe();
    EXPECT_NE(described.find("Tarvo:Local only [disabled]\n"), std::string::npos) << described;
    EXPECT_THROW(menus.Invoke(L"Tarvo:Local only"), std::exception);
    // Hidden only for a server document without privilege 55.
    EXPECT_NE(described.find("Tarvo:Hidden [enabled]"), std::string::npos) << described;
}
