#include "ui/items/kinds/TarvoItemDocument.h"

#include "commonVrell/repository/KivraRepositorioLocal.h"

#include "common/Logger.h"
#include "common/MessageCatalog.h"
#include "common/SafePathComponent.h"
#include "common/TextConversions.h"

#include <filesystem>

TarvoItemDocument::~TarvoItemDocument()
{
    // The server names the file; only a file inside the preview folder is ever removed.
    const auto safeName = MakeSafePathComponent(GetPreviewFileName());
    if (!safeName)
        return;
    try
    {
        const std::filesystem::path file =
            WideToPath(KivraRepositorioLocal::ForCurrentUser().GetPreviewPath()) / WideToPath(*safeName);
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
