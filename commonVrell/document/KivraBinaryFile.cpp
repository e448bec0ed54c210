#include "commonVrell/document/KivraBinaryFile.h"

#include "commonVrell/document/KivraDocument.h"
#include "soap/Commands/SCGetBinaryInterchange.h"
#include "soap/access/SoapUserContext.h"
#include "soap/access/TarvoServerCall.h"

#include "common/Logger.h"
#include "common/TextConversions.h"

#include <filesystem>

KivraBinaryFile DownloadBinaryFile(const KivraDocument& document, int32_t binaryId)
{
    // A document never saved has no folder to receive the file: nothing is asked, so nothing
    // lands in the host's current folder.
    std::wstring documentPath;
    if (!document.GetFilePath(documentPath))
        return {};
    const std::wstring folder = PathToWide(WideToPath(documentPath).parent_path());
    SoapUserContext context;
    context.SetTargetFolder(folder);
    context.SetExistingFile(SoapUserContext::ExistingFile::KeepExisting);
    TarvoServerCall call;
    SCGetBinaryInterchange command;
    command.Set(SCGetBinaryInterchange::BinaryId, binaryId);
    const SoapUserContext::SavedFile* saved = nullptr;
    if (call.Perform(command, &context, true))
    {
        const std::wstring name = command.Get(SCGetBinaryInterchange::File);
        saved = context.FindSavedFile(name);
        if (saved == nullptr)
            Logger::Instance().LogFormat(Logger::Error,
                                         "The exchange file \"{}\" of binary {} did not arrive",
                                         WideToUtf8(name), binaryId);
    }
    // What else the answer brought is not the binary's: the folder keeps only the binary's file.
    for (const SoapUserContext::SavedFile& other : context.GetSavedFiles())
        if (&other != saved && other.created)
        {
            std::error_code ignored;
            std::filesystem::remove(WideToPath(other.path), ignored);
        }
    if (saved == nullptr)
        return {};
    return {saved->path, saved->created};
}
