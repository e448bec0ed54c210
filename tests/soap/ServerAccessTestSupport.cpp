/*
 * Runs one content server for the whole test process, writes the client configuration that names
 * its port, and resets it before each test. Two googletest hooks registered during static
 * initialization do this: an environment that starts and stops the server, and a listener that
 * resets it. They share one pointer, which is null before the environment's SetUp and after its
 * TearDown, so StandInServer may be called only in between. SessionFixture adds the host session
 * and login a single test needs.
 */
#include "tests/soap/ServerAccessTestSupport.h"

#include "common/Folders.h"
#include "soap/session/TarvoLoginData.h"
#include "tests/support/TempFolder.h"
#include "tools/content-server/ContentOperations.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

namespace
{
std::unique_ptr<ContentServer> server;

class StandInServerEnvironment : public testing::Environment
{
public:
    void SetUp() override
    {
        ContentServerOptions options;
        options.fixture = DemoFixture();
        options.moreFixtures = {DemoFixtureFiles()};
        server = std::make_unique<ContentServer>(options);
        InstallContentOperations(*server);
        // The server starts before the configuration is written, because the file names its port.
        server->Start();
        // A short receive time-out, so the test of a hung server ends soon.
        WriteClientConfig(
            fmt::format("Host=127.0.0.1\nPort={}\nReceiveTimeout={}\n", server->Port(), kTestReceiveTimeout));
    }
    void TearDown() override
    {
        server->Stop();
        server.reset();
    }
};

// Every test starts with the server as the environment started it: the fixture as loaded, a fresh
// model of it, no script or fault and no request recorded, whatever an earlier test changed.
class StandInServerReset : public testing::EmptyTestEventListener
{
public:
    void OnTestStart(const testing::TestInfo&) override
    {
        if (!server)
            return;
        server->Reset();
        InstallContentOperations(*server);
    }
};

// Googletest takes ownership of the environment and the listener, so both are allocated with new
// and never deleted here. The constants exist to make the registration run before main.
const auto* const environment = testing::AddGlobalTestEnvironment(new StandInServerEnvironment);
const auto* const reset = []
{
    auto* listener = new StandInServerReset;
    testing::UnitTest::GetInstance()->listeners().Append(listener);
    return listener;
}();
} // namespace

std::filesystem::path DemoFixture()
{
    return TARVO_DEMO_FIXTURE;
}

std::filesystem::path DemoFixtureFiles()
{
    return TARVO_DEMO_FIXTURE_FILES;
}

ContentServer& StandInServer()
{
    return *server;
}

void WriteClientConfig(const std::string& hostLines)
{
    const std::filesystem::path folder = GetPreferencesFolder();
    std::filesystem::create_directories(folder);
    WriteWholeFile(folder / "TarvoClient.cfg", "[HOST]\n" + hostLines);
}

SessionFixture::SessionFixture(const tarvo::session::SessionSettings& settings) : substitute_(settings)
{
    substitute_.Register(session_.GetWorkspace());
    TarvoLoginData::Instance().Attach();
}

SessionFixture::~SessionFixture()
{
    // This runs before the members are destroyed, so the facade is detached while the session and
    // the substitute login still exist.
    TarvoLoginData::Instance().Detach();
}

tarvo::session::SessionSettings SessionFixture::DefaultSettings()
{
    tarvo::session::SessionSettings settings;
    settings.userId = 5;
    settings.sessionId = 4711;
    settings.loginName = L"ana";
    return settings;
}

host::ScriptedFrontEnd& SessionFixture::UI()
{
    // The cast to a reference throws std::bad_cast if the session has a different front end.
    return dynamic_cast<host::ScriptedFrontEnd&>(session_.GetUserInterface().GetFrontEnd());
}
