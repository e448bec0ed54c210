// The substitute session configured from a session file, and the login-data and privileges
// facades over it.
#include "tests/soap/ServerAccessTestSupport.h"

#include "soap/session/TarvoLoginData.h"
#include "soap/session/TarvoPrivileges.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

namespace
{
// Most values differ from each other, so a getter wired to the wrong key is likely to show. Under
// [Privileges] each key is a privilege code. Its value lists contexts as id1:id2, or as
// id1:id2:stage for stage privileges, parted by commas or spaces, and * grants every context.
const char* kSessionFile = R"([Session]
UserId=5
SessionId=4711
LoginName=ana.ruiz
Mode=server
AutosaveMinutes=10

[Login]
ContextValue=3
AuthorName=Ana Ruiz
MaxVersions=4
MaxVersionAgeDays=30
PageSize=75
PdfExport=true
PdfOptimize=150
CheckInWorkflow=true
MakePagePdfs=false
GlobalTextColour=0xFF8000
AdvertFrameSetting=2
DamInsertDefault=false
VerifyBinaries=true
SessionOption=true
NormalFontStyle=Roman
BoldFontStyle=Black
ListStylePrefixN=List
ListStylePrefixB=Viñeta

[Services]
MathImageAddress=http://formulas.example.org/render
MathEditorConfig={"lang":"es"}

[Privileges]
10=0:0
57=12:3, 12:4
1084=*
104=7:1:2 7:2:3
)";

// Load takes a path, so the text goes through a real file in a folder of its own. Tests therefore
// cannot read each other's session.
tarvo::session::SessionSettings LoadText(const std::string& text)
{
    TempFolder folder;
    WriteWholeFile(folder / "session.ini", text);
    return tarvo::session::SessionSettings::Load(folder / "session.ini");
}
} // namespace

TEST(LoginSession, TheFacadeGivesWhatTheSessionFileSays)
{
    // The session must outlive the reads below, because the facade is a singleton that answers
    // from the current session. This test calls no Attach itself.
    SessionFixture session(LoadText(kSessionFile));
    const TarvoLoginData& login = TarvoLoginData::Instance();
    EXPECT_EQ(login.GetUserId(), 5);
    EXPECT_EQ(login.GetSessionId(), 4711);
    EXPECT_EQ(login.GetSessionContextValue(), 3);
    EXPECT_EQ(login.GetUserName(), L"ana.ruiz");
    EXPECT_EQ(login.GetAuthorName(), L"Ana Ruiz");
    EXPECT_FALSE(login.IsLocalLogin());
    EXPECT_EQ(login.GetAutoSaveMinutes(), 10);
    EXPECT_EQ(login.GetMaxVersions(), 4);
    EXPECT_EQ(login.GetMaxVersionAgeDays(), 30);
    EXPECT_EQ(login.GetPageSize(), 75);
    EXPECT_TRUE(login.GetPdfExportFlag());
    EXPECT_EQ(login.GetPdfOptimizeValue(), 150);
    EXPECT_TRUE(login.GetCheckInWorkflowFlag());
    EXPECT_FALSE(login.GetMakePagePdfs());
    // The file gives the colour in hexadecimal with its 0x prefix, and it must be read as such:
    // 0xFF8000 is 16744448.
    EXPECT_EQ(login.GetGlobalTextColour(), 0xFF8000);
    EXPECT_EQ(login.GetAdvertFrameSetting(), 2);
    EXPECT_FALSE(login.GetDamInsertDefault());
    EXPECT_TRUE(login.GetVerifyBinaries());
    EXPECT_TRUE(login.GetSessionOptionFlag());
    EXPECT_EQ(login.GetNormalFontStyle(), L"Roman");
    EXPECT_EQ(login.GetBoldFontStyle(), L"Black");
    EXPECT_EQ(login.GetListStylePrefixN(), L"List");
    // The letter ñ takes two bytes in the file and must arrive as one wide character.
    EXPECT_EQ(login.GetListStylePrefixB(), L"Viñeta");
    EXPECT_EQ(login.GetMathImageAddress(), L"http://formulas.example.org/render");
    // The braces, quotes and colon of the value come through unchanged. The text is not parsed.
    EXPECT_EQ(login.GetMathEditorConfig(), L"{\"lang\":\"es\"}");

    // The local-login dialog stores a name through the facade.
    TarvoLoginData::Instance().SetUserName(L"local.user");
    // login refers to the same single object that SetUserName was called on, so the new name is
    // visible through the const reference.
    EXPECT_EQ(login.GetUserName(), L"local.user");
}

TEST(LoginSession, DetachedFacadeGivesZeroFalseAndEmpty)
{
    TarvoLoginData& login = TarvoLoginData::Instance();
    // An earlier test may have left the singleton attached, so the detached state is forced first.
    login.Detach();
    EXPECT_EQ(login.GetUserId(), 0);
    EXPECT_EQ(login.GetSessionId(), 0);
    EXPECT_FALSE(login.IsLocalLogin());
    EXPECT_EQ(login.GetUserName(), L"");
    // With no session behind the facade the name is dropped, not kept for later: after the attach
    // below the name is the session's own "ana".
    login.SetUserName(L"ignored");
    {
        // The block limits the life of the session, so that the lines after it can check what its
        // end leaves behind. The fixture's defaults supply user 5 and the name "ana"; only the
        // mode is changed here.
        auto settings = SessionFixture::DefaultSettings();
        settings.mode = tarvo::session::SessionMode::Local;
        SessionFixture session(settings);
        login.Attach();
        login.Attach(); // a second attach replaces, it does not stack
        EXPECT_EQ(login.GetUserId(), 5);
        EXPECT_TRUE(login.IsLocalLogin());
        EXPECT_EQ(login.GetUserName(), L"ana");
    }
    // The facade was attached twice, yet the end of the one session leaves it empty. Had the
    // attaches stacked, the values of the ended session would still be answered here.
    EXPECT_EQ(login.GetUserId(), 0);
    EXPECT_EQ(login.GetUserName(), L"");

    // Without a host session there is nothing to attach to.
    login.Attach();
    EXPECT_EQ(login.GetSessionId(), 0);
}

TEST(LoginSession, PrivilegesAreAnsweredByCodeAndContextExactlyAsConfigured)
{
    SessionFixture session(LoadText(kSessionFile));
    // Joined to this test's session, whichever session an earlier use joined.
    TarvoPrivileges::Instance().Release();
    // Attach follows Release, so the answers below come from the file loaded above and not from a
    // session joined before.
    TarvoPrivileges::Instance().Attach();
    const TarvoPrivileges& privileges = TarvoPrivileges::Instance();
    struct Case
    {
        // The two ids form an ordered pair, the context in which the privilege is asked for.
        int32_t code, id1, id2;
        bool granted;
    };
    // Code 57 is listed for 12:3 and 12:4, so 12:3 is granted but the swapped 3:12 is not. The
    // context 0:0 is no wildcard: code 10 has just that pair and is refused for 12:3. Only *
    // covers every context, as 1084 shows with 99:98. Code 13 has no line and is refused, and 104
    // is refused for 7:1 because its entries carry a stage.
    for (const Case& c : std::initializer_list<Case>{{10, 0, 0, true},
                                                     {10, 12, 3, false},
                                                     {13, 0, 0, false},
                                                     {57, 12, 3, true},
                                                     {57, 12, 4, true},
                                                     {57, 3, 12, false},
                                                     {57, 0, 0, false},
                                                     {1084, 0, 0, true},
                                                     {1084, 99, 98, true},
                                                     {104, 7, 1, false}})
        EXPECT_EQ(privileges.HasPrivilege(c.code, c.id1, c.id2), c.granted)
            << c.code << " " << c.id1 << ":" << c.id2;
    // All three numbers must come from one entry. Code 104 has 7:1:2 and 7:2:3, so 7:1:3, pieced
    // together from both, is refused. The * of 1084 covers stages too.
    EXPECT_TRUE(privileges.HasStagePrivilege(104, 7, 1, 2));
    EXPECT_TRUE(privileges.HasStagePrivilege(104, 7, 2, 3));
    EXPECT_FALSE(privileges.HasStagePrivilege(104, 7, 1, 3));
    EXPECT_FALSE(privileges.HasStagePrivilege(1100, 7, 1, 2));
    EXPECT_TRUE(privileges.HasStagePrivilege(1084, 1, 2, 3));

    // Once released, even the * privilege is refused: without a session the answer is no.
    TarvoPrivileges::Instance().Release();
    EXPECT_FALSE(privileges.HasPrivilege(10, 0, 0));
    EXPECT_FALSE(privileges.HasPrivilege(1084, 0, 0));
    EXPECT_FALSE(privileges.HasStagePrivilege(104, 7, 1, 2));
    // The session itself is still alive, so attaching again brings its privileges back.
    TarvoPrivileges::Instance().Attach();
    EXPECT_TRUE(privileges.HasPrivilege(10, 0, 0)) << "joined again";
    // The singleton outlives this test, so it is released before the session goes.
    TarvoPrivileges::Instance().Release();
}
