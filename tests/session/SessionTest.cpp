/*
 * Checks three pieces of the session one by one: settings read from an ini file, notices queued
 * for a later fetch, and the session's interfaces as a workspace finds them. The settings test
 * writes real files into a temporary folder and loads them, so both the parsed values and the
 * texts of the errors are judged. The notice test posts, pauses and fetches in a fixed order,
 * where each step relies on what the earlier ones left queued. The last test ties registration to
 * the session's lifetime: lookups succeed inside its scope and fail once it ends.
 */
#include "host/kernel/ImplementationRegistry.h"
#include "host/kernel/Workspace.h"
#include "session/TarvoSession.h"
#include "session/api/SessionInterfaceIDs.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <thread>

using namespace tarvo::session;

TEST(SessionSettings, ReadsTheSessionFileAndRefusesWhatItDoesNotKnow)
{
    TempFolder folder;
    const auto file = folder / "s.ini";
    // The literal is split after \xAD because a hex escape takes in every hex digit that follows,
    // and the "a" of the name is one. The text also mixes a byte order mark, blanks around "=",
    // and LF with CRLF line ends.
    WriteWholeFile(file, "\xEF\xBB\xBF; a comment\n# another\n[Session]\nUserId = 7\nSessionId=-3\n"
                         "LoginName=Ana Mar\xC3\xAD"
                         "a\nMode=engine\nAutosaveMinutes=5\r\n"
                         "[Privileges]\nAll=true\n[Tags]\nRefuseRegistrations=3001, 3002 7\n");
    SessionSettings s = SessionSettings::Load(file);
    // Commas and blanks both separate the numbers: "3001, 3002 7" gives three entries.
    EXPECT_EQ(s.refusedTagObjects, (std::set<int32_t>{7, 3001, 3002}));
    EXPECT_EQ(s.userId, 7);
    EXPECT_EQ(s.sessionId, -3);
    EXPECT_EQ(s.loginName, L"Ana Mar\u00eda");
    EXPECT_EQ(s.mode, SessionMode::Engine);
    EXPECT_EQ(s.autosaveMinutes, 5);

    struct Case
    {
        const char* text;
        const char* expected;
    };
    // Each expected text need only occur within the message. "7a" must not pass as 7, and
    // 99999999999 is past what 32 bits hold.
    const Case bad[] = {
        {"[Session]\nUserId=seven\n", "s.ini: Session.UserId: not a number: seven"},
        {"[Session]\nUserId=7a\n", "s.ini: Session.UserId: not a number: 7a"},
        {"[Session]\nUserId=99999999999\n", "s.ini: Session.UserId: not a number"},
        {"[Session]\nMode=offline\n", "s.ini: Session.Mode: Mode is server, local or engine, not offline"},
        {"[Session]\nColour=red\n", "s.ini: Session.Colour: unknown key"},
        {"[Tags]\nRefuseRegistrations=3001 x\n", "s.ini: Tags.RefuseRegistrations: not a number: x"},
        {"[Tags]\nRefuse=3001\n", "s.ini: Tags.Refuse: unknown key"},
    };
    for (const auto& c : bad)
    {
        WriteWholeFile(file, c.text);
        try
        {
            SessionSettings::Load(file);
            // Reached only when the load did not throw; it records the failure and lets the
            // remaining cases run.
            ADD_FAILURE() << c.text;
        }
        catch (const std::runtime_error& e)
        {
            EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
        }
    }
    EXPECT_THROW(SessionSettings::Load(folder / "missing.ini"), std::runtime_error);
    const SessionSettings d = SessionSettings::Default();
    EXPECT_EQ(d.mode, SessionMode::Server);
    EXPECT_EQ(d.userId, 1);
}

TEST(SessionNotices, HandsNoticesOutInOrderAndNothingWhilePaused)
{
    // The callback supplies the user id, 7, that kill notices are compared with.
    SessionNotices notices([] { return 7; });
    TarvoCheckinMessageData checkin;
    EXPECT_FALSE(notices.Fetch(&checkin));
    EXPECT_EQ(checkin.GetDocId(), 0);

    std::thread poster(
        [&]
        {
            notices.PostCheckin(10);
            notices.PostCheckin(11);
        });
    // Joining first means both posts are in, 10 before 11, whatever the scheduling.
    poster.join();
    notices.SetPause(true);
    // Pausing holds the notices back without dropping them: 10 and 11 still come out afterwards.
    EXPECT_FALSE(notices.Fetch(&checkin));
    notices.SetPause(false);
    ASSERT_TRUE(notices.Fetch(&checkin));
    EXPECT_EQ(checkin.GetDocId(), 10);
    ASSERT_TRUE(notices.Fetch(&checkin));
    EXPECT_EQ(checkin.GetDocId(), 11);
    EXPECT_FALSE(notices.Fetch(&checkin));
    // A fetch that finds nothing leaves the caller's data as it was.
    EXPECT_EQ(checkin.GetDocId(), 11);

    TarvoKillUserMessageData kill;
    notices.PostKillUser(8);
    EXPECT_FALSE(notices.IsDisconnected());
    notices.PostKillUser(7);
    // Posting the kill for user 7 is enough to disconnect; it need not be fetched first. The one
    // for user 8 is still queued and handed out.
    EXPECT_TRUE(notices.IsDisconnected());
    ASSERT_TRUE(notices.Fetch(&kill));
    EXPECT_EQ(kill.GetUserId(), 8);
    ASSERT_TRUE(notices.Fetch(&kill));
    EXPECT_EQ(kill.GetUserId(), 7);
    EXPECT_EQ(notices.CountPending(), 0u);
}

TEST(TarvoSession, IsFoundInTheWorkspaceByItsInterfaceIDsUntilItUnregisters)
{
    host::ImplementationRegistry registry;
    host::Workspace workspace(registry);
    SessionSettings settings;
    settings.userId = 3;
    settings.mode = SessionMode::Local;
    {
        // The inner scope destroys the session while the workspace and registry live on, so the
        // lookups after it test the removal.
        TarvoSession session(settings);
        session.Register(workspace);
        auto* login = workspace.Query<ITarvoLoginData>(kLoginDataIID);
        ASSERT_NE(login, nullptr);
        EXPECT_EQ(login->GetUserId(), 3);
        EXPECT_TRUE(login->IsLocalLogin());
        login->SetUserName(L"local user");
        EXPECT_EQ(login->GetUserName(), L"local user");
        EXPECT_NE(workspace.Query<ITarvoCheckinNotice>(kCheckinNoticeIID), nullptr);
        EXPECT_NE(workspace.Query<ITarvoKillUserNotice>(kKillUserNoticeIID), nullptr);
        EXPECT_NE(workspace.Query<ITarvoSessionData>(kSessionDataIID), nullptr);
        EXPECT_NE(workspace.Query<ITarvoContentManager>(kContentManagerIID), nullptr);
        // The wrong interface under an ID is refused, not misread.
        EXPECT_EQ(workspace.Query<ITarvoLoginData>(kSessionDataIID), nullptr);
    }
    EXPECT_FALSE(workspace.HasInterface(kLoginDataIID));
    EXPECT_EQ(workspace.Query<ITarvoCheckinNotice>(kCheckinNoticeIID), nullptr);
}
