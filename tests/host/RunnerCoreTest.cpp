#include "runner/RunnerOptions.h"
#include "runner/RunnerScript.h"
#include "host/ui/ScriptedFrontEnd.h"
#include "host/kernel/Session.h"
#include "session/TarvoSession.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

TEST(RunnerOptions, ParsesTheCommandLine)
{
    const auto o = RunnerOptions::Parse({"--headless", "--config-home", "/c", "--session", "s.ini",
                                         "--script", "x", "--ticks", "5", "--plugin", "/p/libX.so"},
                                        "/default.so");
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.configHome, std::filesystem::path("/c"));
    EXPECT_EQ(o.session, std::filesystem::path("s.ini"));
    EXPECT_EQ(o.script, std::filesystem::path("x"));
    EXPECT_EQ(o.ticks, 5);
    EXPECT_EQ(o.plugin, "/p/libX.so");
    EXPECT_EQ(RunnerOptions::Parse({}, "/default.so").plugin, "/default.so");

    const std::vector<std::vector<std::string>> bad = {{"--ticks"},   {"--ticks", "-1"}, {"--ticks", "3x"},
                                                       {"--session"}, {"--frobnicate"},  {"--plugin", ""}};
    for (const auto& args : bad)
        EXPECT_THROW(RunnerOptions::Parse(args, "/d"), std::invalid_argument) << args.front();
}

TEST(RunnerScript, RunsCommandsUpToEachIdle)
{
    host::Session session;
    host::ScopedExecutionContext context(session);
    auto scripted = std::make_unique<host::ScriptedFrontEnd>();
    host::ScriptedFrontEnd* ui = scripted.get();
    session.GetUserInterface().SetFrontEnd(std::move(scripted));
    tarvo::session::TarvoSession tarvo(tarvo::session::SessionSettings::Default());
    bool ran = false;
    session.GetActions().Register({0x186201, L"Check In", L"Tarvo:Check In"}, [&] { ran = true; });

    RunnerScript script =
        RunnerScript::Parse("new A 3\n\n# comment\nselect 0x5\naction 0x186201\nanswer 2\n"
                            "choose cancel\nidle 4\nnotice checkin 12\nclose\nquit\nnew B\n",
                            "t");
    RunnerScript::Context c{session, tarvo, ui};
    long ticks = 0;
    EXPECT_EQ(script.RunUntilIdle(c, ticks), RunnerScript::Outcome::Idle);
    EXPECT_EQ(ticks, 4);
    EXPECT_TRUE(ran);
    EXPECT_EQ(session.GetApplication().GetFrontDocument()->GetAllPages().size(), 3u);
    EXPECT_EQ(session.GetApplication().GetSelection().uids, std::vector<host::UID>{5});
    EXPECT_EQ(ui->CountPendingAnswers(), 2u);
    EXPECT_EQ(script.RunUntilIdle(c, ticks), RunnerScript::Outcome::Quit);
    EXPECT_TRUE(session.GetApplication().GetDocuments().empty());
    EXPECT_EQ(tarvo.Notices().CountPending(), 1u);
    EXPECT_FALSE(script.AtEnd());

    struct Bad
    {
        const char* text;
        const char* expected;
    };
    const Bad bad[] = {{"frobnicate\n", "t:1: unknown command frobnicate"},
                       {"\nsave now\n", "t:2: wrong number of arguments for save"},
                       {"idle 1 2\n", "t:1: wrong number of arguments for idle"}};
    for (const auto& b : bad)
    {
        try
        {
            RunnerScript::Parse(b.text, "t");
            ADD_FAILURE() << b.text;
        }
        catch (const std::runtime_error& e)
        {
            EXPECT_EQ(std::string(e.what()), b.expected);
        }
    }
    RunnerScript failing = RunnerScript::Parse("select 1\n", "t");
    try
    {
        failing.RunUntilIdle(c, ticks);
        ADD_FAILURE();
    }
    catch (const std::runtime_error& e)
    {
        EXPECT_EQ(std::string(e.what()), "t:1: select: there is no front document to select in");
    }
}
