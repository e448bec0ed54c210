#include "ui/items/kinds/TarvoItemDocument.h"

#include "commonVrell/repository/KivraRepositorioLocal.h"
#include "soap/session/TarvoLoginData.h"

#include "common/Logger.h"
#include "common/MessageCatalog.h"
#include "common/SafePathComponent.h"
#include "common/TextConversions.h"

#include <filesystem>

TarvoItemDocument::TarvoItemDocument(const SOBase& record)
{
    Fill(record);
    // Without a login that names a repository no preview can be downloaded for the item.
    const std::wstring& user = TarvoLoginData::Instance().GetUserName();
    if (user.empty())
        return;
    try
    {
        repositoryRoot_ = KivraRepositorioLocal::ForUser(user).GetRoot();
    }
    catch (const std::exception&)
    {
        // A login name that cannot name a folder: no preview went to one either.
    }
}

TarvoItemDocument::~TarvoItemDocument()
{
    // The server names the file; only a file inside the preview folder is ever removed.
    const auto safeName = MakeSafePathComponent(GetPreviewFileName());
    if (!safeName || repositoryRoot_.empty())
        return;
    try
    {
        const std::filesystem::path file =
            WideToPath(KivraRepositorioLocal(repositoryRoot_).GetPreviewPath()) / WideToPath(*safeName);
        std::error_code error;
        if (std::filesystem::is_regular_file(file, error))
            std::filesystem::remove(file, error);
    }
    catch (const std::exception& e)
    {
        Logger::Instance().LogFormat(Logger::Warn, "The document preview stays: {}", e.what());
    }
}

std::wstring TarvoItemDocument::GetTypeName() const
{
    return TranslateText(L"Document");
}

void TarvoItemDocument::FillLists(const SOBase& record)
{
    SetExtraProperties(record.Get(SODocument::ExtraProperties));
}
