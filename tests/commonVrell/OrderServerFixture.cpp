#include "tests/commonVrell/OrderServerFixture.h"

#include "commonVrell/repository/KivraRepositorioLocal.h"
#include "soap/session/TarvoLoginData.h"

#include "common/FileUtils.h"
#include "common/TextConversions.h"

OrderServerFixture::OrderServerFixture()
{
    TarvoLoginData::Instance().Attach();
    model_ = ServeDemoDocuments();
    std::filesystem::create_directories(Repository());
    // Emptied as well as created, since the folder may already exist with files from an earlier
    // test.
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
