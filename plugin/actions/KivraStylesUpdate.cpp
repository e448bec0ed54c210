#include "plugin/actions/KivraStylesUpdate.h"

#include "commonVrell/document/KivraDocument.h"
#include "commonVrell/orders/TarvoDocStylesUpdater.h"
#include "commonVrell/repository/KivraRepositorioLocal.h"

#include "soap/Commands/SCDownloadDocStyles.h"
#include "soap/access/SoapUserContext.h"
#include "soap/access/TarvoServerCall.h"

#include "common/FileUtils.h"
#include "common/Logger.h"
#include "common/SafePathComponent.h"
#include "common/TextConversions.h"
#include "common/ui/NorlaModalDialogs.h"
#include "common/ui/Translated.h"

#include <filesystem>
#include <optional>

namespace fs = std::filesystem;

namespace
{
constexpr int kWarningIcon = 2;
constexpr int kInformationIcon = 3;

// The styles file under the document's Paginas folder: the file of this download, moved there
// after the old one went. None when the server sent no file or it did not arrive.
std::optional<fs::path> DownloadStylesFile(int32_t docId)
{
    const KivraRepositorioLocal repository = KivraRepositorioLocal::ForCurrentUser();
    SoapUserContext transfer;
    transfer.SetTargetFolder(repository.GetTempPath());
    SCDownloadDocStyles command;
    command.Append(SCDownloadDocStyles::StylesDocumentIds, docId);
    TarvoServerCall call;
    if (!call.Perform(command, &transfer, true))
        return std::nullopt;
    SDDocStyle styles;
    if (!command.GetElement(SCDownloadDocStyles::StylesDocuments, 0, styles))
        return std::nullopt;
    const auto name = MakeSafePathComponent(styles.Get(SDDocStyle::File));
    if (!name)
    {
        Logger::Instance().Log(Logger::Error, "The server's styles file has no usable name");
        return std::nullopt;
    }
    const fs::path folder = WideToPath(repository.GetPaginasPath(docId));
    const fs::path target = folder / WideToPath(*name);
    // Only what this exchange brought: a file of that name left in Temp by an earlier one is not
    // the server's answer.
    const SoapUserContext::SavedFile* received = transfer.FindSavedFile(*name);
    try
    {
        fs::create_directories(folder);
        // The old styles go first, so what is there afterwards is the server's file or nothing.
        RemoveFileIfExists(target.string());
        if (received == nullptr ||
            !MoveFileIfExists(WideToPath(received->path).string(), target.string(), false))
        {
            Logger::Instance().LogFormat(Logger::Error, "The styles file \"{}\" did not arrive",
                                         WideToUtf8(*name));
            return std::nullopt;
        }
    }
    catch (const fs::filesystem_error& e)
    {
        Logger::Instance().LogFormat(Logger::Error, "{}", e.what());
        return std::nullopt;
    }
    return target;
}
} // namespace

namespace KivraStylesUpdate
{
void UpdateDocumentStyles(KivraDocument& document)
{
    std::optional<fs::path> target;
    if (document.GetDocId() != 0)
        target = DownloadStylesFile(document.GetDocId());
    if (target && fs::is_regular_file(*target))
    {
        TarvoDocStylesUpdater updater(document.GetUIDRef());
        updater.UpdateDocumentStyles(PathToWide(*target), true);
        ShowMessage(kInformationIcon, Translated(L"Document styles"),
                    Translated(L"Document styles succesfully updated"));
    }
    else
        ShowMessage(kWarningIcon, Translated(L"Document styles"),
                    Translated(L"Error: styles document does not exists."));
}
} // namespace KivraStylesUpdate
