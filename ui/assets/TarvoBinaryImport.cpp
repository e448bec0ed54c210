// Uploading binaries (a new binary, a new version, an editable file) and the server's binary
// file types.
#include "ui/assets/TarvoBinaryActions.h"

#include "common/TextConversions.h"
#include "common/media/NorlaThumbCreator.h"
#include "commonVrell/repository/KivraRepositorioLocal.h"
#include "soap/Commands/SCImportBinaries.h"
#include "soap/access/TarvoServerCall.h"
#include "soap/lookups/ServerFileTypes.h"
#include "ui/items/TarvoUpdateManager.h"

#include <filesystem>

namespace
{
bool IsFile(const std::wstring& path)
{
    std::error_code error;
    return std::filesystem::is_regular_file(WideToPath(path), error);
}

// A start takes no id, while a step and an end must name the transaction they belong to. Any other
// kind leaves the command outside a transaction.
void JoinTransaction(SCImportBinaries& command, int32_t kind, int32_t id)
{
    switch (kind)
    {
    case kTransactionStart:
        command.SetTransactionStart();
        break;
    case kTransactionStep:
        command.SetTransactionStep(id);
        break;
    case kTransactionEnd:
        command.SetTransactionEnd(id);
        break;
    default:
        break;
    }
}

// Removes the thumbnails whatever way the upload ends.
struct ThumbnailsOf
{
    NorlaThumbCreator creator{KivraRepositorioLocal::ForCurrentUser().GetTempPath()};
    ~ThumbnailsOf() { creator.RemoveFiles(); }
};
} // namespace

int32_t DAMImportBinaries(const std::wstring& nameSource, const std::wstring& filePath, int32_t fileType,
                          int32_t stage, bool sameFile, int32_t binaryId, int32_t transactionKind,
                          int32_t transactionId)
{
    std::wstring name = nameSource;
    const size_t lastComponent = name.find_last_of(L'/');
    const size_t dot = name.rfind(L'.');
    // Only a dot after the last slash starts an extension: "art/v1.2/logo.psd" becomes
    // "art/v1.2/logo", while "art/v1.2/logo" stays whole because its last dot (index 6) lies
    // before the last slash (index 8).
    if (dot != std::wstring::npos && (lastComponent == std::wstring::npos || dot > lastComponent))
        name.erase(dot);
    TarvoBinaryUpload upload;
    upload.binaryId = binaryId;
    upload.name = name;
    // With sameFile the upload reads only the editable path, so the file must be there; otherwise
    // it travels as the exchange file alone.
    upload.editablePath = sameFile ? filePath : std::wstring();
    upload.fileType = fileType;
    upload.stage = stage;
    upload.exchangePath = filePath;
    upload.mode = true;
    upload.sameFile = sameFile;
    upload.import = false;
    upload.transactionKind = transactionKind;
    upload.transactionId = transactionId;
    return DAMImportBinariesToServer(upload);
}

int32_t DAMImportBinariesToServer(const TarvoBinaryUpload& upload)
{
    SCImportBinaries command;
    SDInfoBinaries record;
    record.Set(SDInfoBinaries::Item2, upload.name);
    record.Set(SDInfoBinaries::BinaryId, upload.binaryId);
    record.Set(SDInfoBinaries::FileType, upload.fileType);
    record.Set(SDInfoBinaries::Item19, upload.stage);
    if (!upload.editablePath.empty())
    {
        if (!IsFile(upload.editablePath))
            return 0;
        record.SetFile(SDInfoBinaries::File, upload.editablePath, SDInfoBinaries::kImportAttachmentType);
    }
    // Declared ahead of the server call so that it outlives it: the thumbnails are still on disk
    // while the command is sent, and each later return removes them.
    ThumbnailsOf thumbnails;
    std::wstring thumbnailSource;
    // The exchange path is not looked at in this case: the file is attached once, as the editable
    // one, and the flag set below tells the server that it serves as both.
    if (upload.sameFile)
        thumbnailSource = upload.editablePath;
    else if (!upload.exchangePath.empty())
    {
        if (!IsFile(upload.exchangePath))
            return 0;
        record.SetFile(SDInfoBinaries::File9, upload.exchangePath, SDInfoBinaries::kImportAttachmentType);
        thumbnailSource = upload.exchangePath;
    }
    // Thumbnails are optional: if creation fails or either size is missing, neither is attached
    // and the upload goes on without them.
    if (!thumbnailSource.empty() && thumbnails.creator.Create(thumbnailSource) &&
        IsFile(thumbnails.creator.GetSmallPath()) && IsFile(thumbnails.creator.GetMediumPath()))
    {
        record.SetFile(SDInfoBinaries::File14, thumbnails.creator.GetSmallPath(),
                       SDInfoBinaries::kImportAttachmentType);
        record.SetFile(SDInfoBinaries::File15, thumbnails.creator.GetMediumPath(),
                       SDInfoBinaries::kImportAttachmentType);
    }
    record.Set(SDInfoBinaries::Item16, upload.mode);
    record.Set(SDInfoBinaries::Item18, upload.sameFile);
    JoinTransaction(command, upload.transactionKind, upload.transactionId);
    command.Append(SCImportBinaries::Binaries, record);
    command.Set(SCImportBinaries::Item1, upload.import);

    TarvoServerCall call;
    if (!call.Perform(command, nullptr, true))
        return 0;
    SDInfoBinaries created;
    // A call that worked but returned no created record also gives 0, though its update group is
    // still applied.
    const int32_t id =
        command.GetElement(SCImportBinaries::Created, 0, created) ? created.Get(SDInfoBinaries::BinaryId) : 0;
    TarvoUpdateManager::Instance().ApplyUpdateGroup(command.GetUpdateGroup());
    return id;
}

const std::vector<TarvoBinaryFileType>& DAMGetBinaryFileTypes()
{
    static std::vector<TarvoBinaryFileType> types;
    static bool loaded = false;
    if (loaded)
        return types;
    // Set before the fetch, so an empty or failed answer is not asked for again in this process.
    // Callers get a reference to the static list, which stays valid between calls.
    loaded = true;
    for (ServerFileType& type : FetchServerFileTypes())
        types.emplace_back(type.id, std::move(type.name));
    return types;
}
