// The login values and privileges of the session substitute, from the session file.
#include "host/kernel/Workspace.h"
#include "session/TarvoSession.h"
#include "session/api/SessionInterfaceIDs.h"
#include "tests/support/TempFolder.h"

#include "host/kernel/ImplementationRegistry.h"

#include <gtest/gtest.h>

using namespace tarvo::session;

namespace
{
// Goes through a real file because the parser's messages start with the file name, s.ini, which
// the error cases rely on. The settings are loaded before the folder object goes out of scope.
SessionSettings LoadText(const std::string& text)
{
    TempFolder folder;
    WriteWholeFile(folder / "s.ini", text);
    return SessionSettings::Load(folder / "s.ini");
}
} // namespace

TEST(SessionLogin, PrivilegesAreGrantedExactlyAsListed)
{
    // Covers the forms a grant can take: pairs of ids, triples for stages, and a star for every
    // context. Contexts may be separated by commas or by spaces.
    const SessionSettings settings =
        LoadText("[Privileges]\n10=0:0\n57=12:3,12:4\n1084=*\n104=7:1:2  7:2:3\n");
    const SessionPrivileges privileges(settings);
    EXPECT_TRUE(privileges.HasPrivilege(10, 0, 0));
    // The pair 0:0 is an ordinary context and no wildcard: 0, 1 is refused. The order of the ids
    // counts too, so 12:4 does not grant 4, 12.
    EXPECT_FALSE(privileges.HasPrivilege(10, 0, 1));
    EXPECT_TRUE(privileges.HasPrivilege(57, 12, 4));
    EXPECT_FALSE(privileges.HasPrivilege(57, 4, 12));
    EXPECT_TRUE(privileges.HasPrivilege(1084, -5, 8));
    EXPECT_FALSE(privileges.HasPrivilege(13, 0, 0));
    EXPECT_TRUE(privileges.HasStagePrivilege(104, 7, 2, 3));
    EXPECT_FALSE(privileges.HasStagePrivilege(104, 7, 3, 2));
    EXPECT_FALSE(privileges.HasPrivilege(104, 7, 1)); // a stage grant is no two-id grant

    const SessionPrivileges all(LoadText("[Privileges]\nAll=true\n"));
    EXPECT_TRUE(all.HasPrivilege(1148, 4, 5));
    EXPECT_TRUE(all.HasStagePrivilege(1100, 1, 2, 3));
    // The built-in defaults grant this privilege, but a file without a Privileges section does
    // not: loading a file never falls back to the default grants.
    EXPECT_TRUE(SessionPrivileges(SessionSettings::Default()).HasPrivilege(13, 0, 0));
    EXPECT_FALSE(SessionPrivileges(LoadText("[Session]\nUserId=2\n")).HasPrivilege(13, 0, 0));

    // A withheld privilege is refused in every context, whatever else the file grants.
    const SessionPrivileges allBut(LoadText("[Privileges]\nAll=true\n1123=none\n"));
    EXPECT_FALSE(allBut.HasPrivilege(1123, 0, 0));
    EXPECT_FALSE(allBut.HasPrivilege(1123, 4, 5));
    EXPECT_TRUE(allBut.HasPrivilege(1122, 0, 0));
}

TEST(SessionLogin, PrivilegesRecordWhenTheirLastHolderLetsGo)
{
    SessionPrivileges privileges(SessionSettings::Default());
    // The count stays at 0 instead of dropping to -1. Otherwise the two AddRef calls and one
    // Release below would leave 0 holders, not 1, and a release would be recorded too early.
    privileges.Release(); // nobody held them: nothing to record
    EXPECT_EQ(privileges.CountReleases(), 0);
    privileges.AddRef();
    privileges.AddRef();
    privileges.Release();
    EXPECT_EQ(privileges.CountHolders(), 1);
    EXPECT_EQ(privileges.CountReleases(), 0);
    privileges.Release();
    EXPECT_EQ(privileges.CountHolders(), 0);
    EXPECT_EQ(privileges.CountReleases(), 1);
}

TEST(SessionLogin, LoginValuesHaveDefaultsAndRefuseWhatCannotBeRead)
{
    // The file names none of the keys checked next, so they show the values used when a key is
    // missing.
    const SessionSettings defaults = LoadText("[Session]\nUserId=2\n");
    EXPECT_EQ(defaults.pageSize, 50);
    EXPECT_TRUE(defaults.makePagePdfs);
    EXPECT_EQ(defaults.normalFontStyle, L"Regular");
    // Colours are read as hexadecimal with a 0x prefix and as decimal without one.
    EXPECT_EQ(LoadText("[Login]\nGlobalTextColour=0x00ff80\n").globalTextColour, 0x00FF80);
    EXPECT_EQ(LoadText("[Login]\nGlobalTextColour=255\n").globalTextColour, 255);

    struct Case
    {
        const char* text;
        const char* expected;
    };
    // Each message names the file, section and key. A context of one id or four is refused, while
    // "12:" has the right number of parts and fails on its empty second id.
    const Case bad[] = {
        {"[Login]\nPageSize=many\n", "s.ini: Login.PageSize: not a number: many"},
        {"[Login]\nColour=red\n", "s.ini: Login.Colour: unknown key"},
        {"[Services]\nServer=x\n", "s.ini: Services.Server: unknown key"},
        {"[Privileges]\nabc=*\n", "s.ini: Privileges.abc: not a number: abc"},
        {"[Privileges]\n57=12\n", "s.ini: Privileges.57: a context is two or three ids, not 12"},
        {"[Privileges]\n57=1:2:3:4\n", "a context is two or three ids"},
        {"[Privileges]\n57=12:\n", "s.ini: Privileges.57: not a number"},
    };
    for (const auto& c : bad)
    {
        try
        {
            // Loading has to throw; reaching the next line is the failure. An exception that is
            // not a runtime_error is not caught here and fails the test as well.
            LoadText(c.text);
            ADD_FAILURE() << c.text;
        }
        catch (const std::runtime_error& e)
        {
            // A part of the message is enough, which is why one of the cases can leave out the
            // prefix.
            EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
        }
    }
}

TEST(SessionLogin, LoginDataAndPrivilegesAreInTheWorkspaceWhileRegistered)
{
    // Declared outside the block, so the workspace outlives the session and can be asked again
    // after it is gone.
    host::ImplementationRegistry registry;
    host::Workspace workspace(registry);
    {
        TarvoSession session(LoadText("[Session]\nUserId=9\n[Login]\nPageSize=20\n[Privileges]\n10=0:0\n"));
        session.Register(workspace);
        // The workspace hands out a plain pointer that must not be used beyond the block:
        // destroying the session withdraws both interfaces without a call to Unregister.
        const auto* login = workspace.Query<ITarvoLoginData>(kLoginDataIID);
        ASSERT_NE(login, nullptr);
        EXPECT_EQ(login->GetUserId(), 9);
        EXPECT_EQ(login->GetPageSize(), 20);
        const auto* privileges = workspace.Query<ITarvoPrivileges>(kPrivilegesIID);
        ASSERT_NE(privileges, nullptr);
        EXPECT_TRUE(privileges->HasPrivilege(10, 0, 0));
    }
    EXPECT_FALSE(workspace.HasInterface(kPrivilegesIID));
    EXPECT_FALSE(workspace.HasInterface(kLoginDataIID));
}
