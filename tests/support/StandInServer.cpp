/*
 * Keeps one content server running for the whole test program and returns it to a known state
 * before each test. A global gtest environment starts it and writes its port into the client
 * configuration, and a listener resets it as a test begins. The Serve functions then put the demo
 * fixture and its handlers on top. demoFixtureLoaded has to follow what the store holds, so it
 * changes only with a load or a reset.
 */
#include "tests/support/StandInServer.h"

#include "common/Folders.h"
#include "soap/Commands/SCCheckoutLibraries.h"
#include "soap/Commands/SCGetAutoloadLibrary.h"
#include "soap/Commands/SCGetSchemasTrans.h"
#include "tests/support/TempFolder.h"
#include "tools/content-server/ContentOperations.h"
#include "tools/content-server/OperationHandlers.h"

#include <gtest/gtest.h>

namespace
{
// Null until the environment's SetUp and again after its TearDown; StandInServer() may be called
// only in between.
std::unique_ptr<ContentServer> server;
// Since the last reset.
bool demoFixtureLoaded = false;

class StandInServerEnvironment : public testing::Environment
{
public:
    void SetUp() override
    {
        server = std::make_unique<ContentServer>(ContentServerOptions{});
        server->Start();
        QuietStandInServer();
        const std::filesystem::path folder = GetPreferencesFolder();
        std::filesystem::create_directories(folder);
        // Written once the server has started, with the port it then reports.
        WriteWholeFile(folder / "TarvoClient.cfg",
                       "[HOST]\nHost=127.0.0.1\nPort=" + std::to_string(server->Port()) + "\n");
    }
    void TearDown() override
    {
        server->Stop();
        server.reset();
    }
};

// Every test starts with the server as the environment set it up: the handlers, scripts, faults,
// fixture data and requests an earlier test left are gone, so no test answers to another's
// server or counts its requests.
class StandInServerReset : public testing::EmptyTestEventListener
{
public:
    void OnTestStart(const testing::TestInfo&) override
    {
        if (server)
            ResetStandInServer();
    }
};

// Both are registered during static initialisation, before main runs the tests; gtest owns them
// from then on and deletes them itself.
const auto* const environment = testing::AddGlobalTestEnvironment(new StandInServerEnvironment);
const auto* const reset = []
{
    auto* listener = new StandInServerReset;
    testing::UnitTest::GetInstance()->listeners().Append(listener);
    return listener;
}();
} // namespace

ContentServer& StandInServer()
{
    return *server;
}

void QuietStandInServer()
{
    ScriptedReply noCatalogue;
    // The answers are not empty arrays: each holds one element, which is itself empty.
    noCatalogue.data = WireItem::Array({WireItem::Base64({})});
    server->ScriptReply(SCGetSchemasTrans::kCode, noCatalogue);
    ScriptedReply noLibraries;
    noLibraries.data = WireItem::Array({WireItem::Array({})});
    server->ScriptReply(SCGetAutoloadLibrary::kCode, noLibraries);
    server->ScriptReply(SCCheckoutLibraries::kCode, noLibraries);
    server->ClearRequests();
}

void ResetStandInServer()
{
    server->Reset();
    demoFixtureLoaded = false;
    // Comes after Reset(), which would otherwise drop these scripted answers too.
    QuietStandInServer();
}

namespace
{
void LoadDemoFixture()
{
    // A test may call the Serve functions more than once; the fixture's files are added only the
    // first time after a reset.
    if (demoFixtureLoaded)
        return;
    server->Store().Add(TARVO_DEMO_FIXTURE);
    server->Store().Add(TARVO_DEMO_FIXTURE_FILES);
    demoFixtureLoaded = true;
}
} // namespace

std::shared_ptr<ContentModel> ServeDemoFixture()
{
    LoadDemoFixture();
    auto model = InstallContentOperations(*server);
    QuietStandInServer();
    return model;
}

std::shared_ptr<ContentModel> ServeDemoDocuments()
{
    LoadDemoFixture();
    QuietStandInServer();
    // The three groups of handlers share this one model, so they work on the same state the test
    // gets back.
    auto model = std::make_shared<ContentModel>(server->Store());
    InstallDocumentOperations(*server, model);
    InstallStyleAndLibraryOperations(*server, model);
    InstallImportOperations(*server, model);
    return model;
}
