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
std::unique_ptr<ContentServer> server;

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
        WriteWholeFile(folder / "TarvoClient.cfg",
                       "[HOST]\nHost=127.0.0.1\nPort=" + std::to_string(server->Port()) + "\n");
    }
    void TearDown() override
    {
        server->Stop();
        server.reset();
    }
};

const auto* const environment = testing::AddGlobalTestEnvironment(new StandInServerEnvironment);
} // namespace

ContentServer& StandInServer()
{
    return *server;
}

void QuietStandInServer()
{
    ScriptedReply noCatalogue;
    noCatalogue.data = WireItem::Array({WireItem::Base64({})});
    server->ScriptReply(SCGetSchemasTrans::kCode, noCatalogue);
    ScriptedReply noLibraries;
    noLibraries.data = WireItem::Array({WireItem::Array({})});
    server->ScriptReply(SCGetAutoloadLibrary::kCode, noLibraries);
    server->ScriptReply(SCCheckoutLibraries::kCode, noLibraries);
    server->ClearRequests();
}

namespace
{
void LoadDemoFixtureOnce()
{
    static const bool loaded = []
    {
        server->Store().Add(TARVO_DEMO_FIXTURE);
        server->Store().Add(TARVO_DEMO_FIXTURE_FILES);
        return true;
    }();
    (void)loaded;
}
} // namespace

std::shared_ptr<ContentModel> ServeDemoFixture()
{
    LoadDemoFixtureOnce();
    auto model = InstallContentOperations(*server);
    QuietStandInServer();
    return model;
}

std::shared_ptr<ContentModel> ServeDemoDocuments()
{
    LoadDemoFixtureOnce();
    QuietStandInServer();
    auto model = std::make_shared<ContentModel>(server->Store());
    InstallDocumentOperations(*server, model);
    InstallStyleAndLibraryOperations(*server, model);
    InstallImportOperations(*server, model);
    return model;
}
