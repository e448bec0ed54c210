/*
 * Drives the plugin's start-up and shutdown service, mostly directly and once through the host,
 * and checks which steps ran and in what order. The steps reach the tests through seams that
 * RecordSeams replaces, so that each appends its name to calls_; a test may then swap in a seam of
 * its own that throws or returns a fake. A test therefore loads the plugin, records the seams and
 * only then starts up. Tests that go on to shut down clear calls_ in between, so that each list is
 * compared alone.
 */
#include "common/NorlaException.h"
#include "common/ui/NorlaPostInit.h"
#include "host/kernel/StartupShutdownService.h"
#include "plugin/NorlaImplementationIDs.h"
#include "plugin/NorlaStartupShutdown.h"
#include "plugin/PluginLoginData.h"
#include "tests/plugin/PluginFixture.h"
#include "tests/support/StandInServer.h"

using Calls = std::vector<std::string>;

class StartupShutdown : public PluginFixture
{
protected:
    // Builds the service object on first use and then returns the same one, so that Shutdown meets
    // what Startup left in it. After boss_ is reset, the next call builds a new one from the
    // current session_.
    NorlaStartupShutdown& Service()
    {
        if (!boss_)
        {
            boss_ = std::make_unique<host::HostObject>("service", &session_->GetImplementations());
            boss_->AddImplementation(host::kStartupShutdownServiceIID, 0x186200);
        }
        return *boss_->Query<NorlaStartupShutdown>(host::kStartupShutdownServiceIID);
    }
    void TearDown() override
    {
        // The object was made from the session's implementations, so it goes before the fixture's
        // own TearDown.
        boss_.reset();
        PluginFixture::TearDown();
    }
    bool IdleTaskInstalled()
    {
        // A session without the task counts as not installed, so the check needs no loaded plugin.
        auto* task = session_->Query<host::CIdleTask>(norla::kIdleTaskIID);
        return task != nullptr && session_->GetIdleTasks().IsInstalled(task);
    }

    std::unique_ptr<host::HostObject> boss_;
};

TEST_F(StartupShutdown, EachModeRunsItsStepsInOrder)
{
    struct Case
    {
        const char* name;
        SessionMode mode;
        int32_t sessionId;
        Calls startup;
        Calls shutdown;
        bool idleInstalled;
    };
    const Calls serverShutdown = {"stop thumbnails", "math shutdown", "release privileges",
                                  "clear selection"};
    const Calls otherShutdown = {"stop thumbnails", "release privileges", "clear selection"};
    // A session id of 0 drops just "clear repository" from the start-up. Local mode has no local
    // service, math or AI step, and so no "math shutdown" either.
    const Case cases[] = {
        {"server",
         SessionMode::Server,
         4711,
         {"clear repository", "selection observer", "make local service", "math init", "AI client"},
         serverShutdown,
         true},
        {"server without a session id",
         SessionMode::Server,
         0,
         {"selection observer", "make local service", "math init", "AI client"},
         serverShutdown,
         true},
        // The local login needs the idle task and the selection observer.
        {"local",
         SessionMode::Local,
         4711,
         {"display status off", "selection observer"},
         otherShutdown,
         true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        boss_.reset();
        MakeSession(Settings(c.mode, c.sessionId));
        LoadPlugin();
        RecordSeams();
        calls_.clear();

        Service().Startup();
        EXPECT_EQ(calls_, c.startup);
        EXPECT_EQ(IdleTaskInstalled(), c.idleInstalled);
        // Beside the recorded steps, server mode alone starts the content manager, sets the user
        // name and leaves the workspace setting; the login data is attached in both modes.
        const bool server = c.mode == SessionMode::Server;
        EXPECT_EQ(tarvo_->ContentManager().CountStartups(), server ? 1 : 0);
        EXPECT_EQ(session_->GetWorkspace().GetUserName(), server ? L"ana" : L"");
        EXPECT_EQ(session_->GetWorkspace().HasIntSetting(0xA41C), server);
        EXPECT_TRUE(PluginLoginData::IsAttached());
        EXPECT_TRUE(ui_->GetRecorded().empty());

        calls_.clear();
        Service().Shutdown();
        EXPECT_EQ(calls_, c.shutdown);
        EXPECT_FALSE(IdleTaskInstalled());
        EXPECT_FALSE(PluginLoginData::IsAttached());
        // The service goes before its plugin is unloaded, and the next case's Service() then
        // builds one for its own session.
        boss_.reset();
        UnloadPlugin();
    }
}

namespace
{
// Writes its start and stop into the test's own calls_, held by reference, so that they fall into
// one sequence with the recorded seams. With listens false Start fails, and GetLastError gives the
// text that the alert quotes.
class FakeLocalService : public LocalService
{
public:
    FakeLocalService(Calls& calls, bool listens) : calls_(calls), listens_(listens) {}
    bool Start() override
    {
        calls_.push_back("service start");
        return listens_;
    }
    void Stop() override { calls_.push_back("service stop"); }
    std::wstring GetLastError() const override { return L"Address already in use (port 10357)"; }

private:
    Calls& calls_;
    bool listens_;
};
} // namespace

TEST_F(StartupShutdown, ALocalServiceThatCannotListenIsReportedAndTheOtherStepsRun)
{
    LoadPlugin();
    RecordSeams();
    std::string madeFor;
    seams_->makeLocalService = [&](const std::string& host, int port, int backlog)
    {
        madeFor = host + ":" + std::to_string(port) + " backlog " + std::to_string(backlog);
        return std::make_unique<FakeLocalService>(calls_, false);
    };
    Service().Startup();
    EXPECT_EQ(madeFor, "localhost:10357 backlog 100");
    // A service whose Start returned false is not kept, which is why the shutdown below has no
    // "service stop".
    EXPECT_FALSE(Service().HasLocalService());
    const Calls expected = {"clear repository", "selection observer", "service start", "math init",
                            "AI client"};
    EXPECT_EQ(calls_, expected);
    const auto alerts = ui_->GetRecorded("alert");
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].text, L"Error initializing client comunications.\nAddress already in use (port "
                              L"10357)\nTarvo will not be available.\nPlease close InDesign and try again.");
    EXPECT_EQ(alerts[0].icon, host::AlertIcon::Information);

    calls_.clear();
    Service().Shutdown();
    EXPECT_EQ(calls_, (Calls{"stop thumbnails", "math shutdown", "release privileges", "clear selection"}));
}

TEST_F(StartupShutdown, AListeningLocalServiceIsStoppedAtShutdown)
{
    LoadPlugin();
    RecordSeams();
    // Set after RecordSeams, so that the fake takes the place of the recording seam.
    seams_->makeLocalService = [&](const std::string&, int, int)
    { return std::make_unique<FakeLocalService>(calls_, true); };
    Service().Startup();
    EXPECT_TRUE(Service().HasLocalService());
    EXPECT_TRUE(ui_->GetRecorded().empty());
    calls_.clear();
    Service().Shutdown();
    // A kept service is stopped between the math shutdown and the release of the privileges.
    EXPECT_EQ(calls_, (Calls{"stop thumbnails", "math shutdown", "service stop", "release privileges",
                             "clear selection"}));
    EXPECT_FALSE(Service().HasLocalService());
}

TEST_F(StartupShutdown, TheAIClientsFailureIsLoggedWhileOtherFailuresEndStartup)
{
    LoadPlugin();
    RecordSeams();
    seams_->makeAIClient = [] { throw NorlaAIException("no AI service configured"); };
    Service().Startup();
    // The throwing seam records nothing, so the step before it is the last entry.
    EXPECT_EQ(calls_.back(), "math init");
    // The wait is zero: the three requests must already be there when Startup returns.
    EXPECT_TRUE(StandInServer().WaitForRequests(3, std::chrono::milliseconds(0))) << "start-up went on";

    calls_.clear();
    // Clearing the repository is the first recorded step in this mode, so calls_ stays empty when
    // it throws: no later step ran.
    seams_->clearRepositoryFolders = [](const std::wstring&)
    { throw std::runtime_error("permission denied"); };
    EXPECT_THROW(Service().Startup(), std::runtime_error);
    EXPECT_TRUE(calls_.empty());
}

TEST_F(StartupShutdown, TheHostGoesOnWhenStartupThrows)
{
    std::vector<std::string> log;
    session_->SetLogListener([&](const std::string& line) { log.push_back(line); });
    LoadPlugin();
    RecordSeams();
    seams_->mathInit = [] { throw std::runtime_error("no math panel"); };
    plugins_->Startup();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("no math panel"), std::string::npos);
    // The idle task is installed before the math step, so the exception there does not undo it.
    EXPECT_TRUE(IdleTaskInstalled());
}
