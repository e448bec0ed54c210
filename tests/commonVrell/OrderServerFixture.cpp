#include "OrderServerFixture.h"

#include "KivraRepositorioLocal.h"
#include "OperationHandlers.h"
#include "TarvoLoginData.h"

#include <FileUtils.h>
#include <TextConversions.h>

OrderServerFixture::OrderServerFixture()
{
    TarvoLoginData::Instance().Attach();
    static const bool loaded = []
    {
        StandInServer().Store().Add(TARVO_DEMO_FIXTURE);
        StandInServer().Store().Add(TARVO_DEMO_FIXTURE_FILES);
        return true;
    }();
    (void)loaded;
    QuietStandInServer();
    model_ = std::make_shared<ContentModel>(StandInServer().Store());
    InstallDocumentOperations(StandInServer(), model_);
    InstallStyleAndLibraryOperations(StandInServer(), model_);
    InstallImportOperations(StandInServer(), model_);
    std::filesystem::create_directories(Repository());
    ClearFolder(PathToWide(Repository()));
}

OrderServerFixture::~OrderServerFixture()
{
    // The next test finds no request of this one.
    QuietStandInServer();
    TarvoLoginData::Instance().Detach();
}

std::vector<RecordedRequest> OrderServerFixture::RequestsOf(int32_t commandType) const
{
    std::vector<RecordedRequest> requests;
    for (RecordedRequest& request : StandInServer().Requests())
        if (request.commandType == commandType)
            requests.push_back(std::move(request));
    return requests;
}

std::filesystem::path OrderServerFixture::Repository() const
{
    return WideToPath(KivraRepositorioLocal::ForCurrentUser().GetRoot());
}
