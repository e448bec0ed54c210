/*
 * Sends the files of a check-in to the server ahead of the check-in command and records them in
 * it. The document file goes first in its own step; the content files and page PDFs share
 * Upload(), which keeps the first failure in uploadFailed_ and on the run. The editor package
 * travels differently: it is attached to the check-in command, and its path is kept so that
 * DeleteFiles() can remove it. A Stop outcome comes with an error already set for the requester.
 */
#include "commonVrell/orders/checkin/KivraCheckinUpload.h"

#include "commonVrell/ContentManager/TarvoContentManagerUtil.h"
#include "commonVrell/orders/KivraOrden.h"

#include "common/SCErrorTypes.h"
#include "session/api/ITarvoContentManager.h"
#include "soap/Commands/SCUploadFile.h"

#include "common/SafePathComponent.h"
#include "common/TextConversions.h"
#include "common/ui/NorlaProgressManager.h"

#include <filesystem>

#include <fmt/xchar.h>

namespace fs = std::filesystem;

namespace
{
// The first kind is uploaded from the temporary folder; the second is already on the server and is
// just recorded as not uploaded.
constexpr int32_t kUploadedContent = 1;
constexpr int32_t kServerContent = 2;

bool Exists(const std::wstring& path)
{
    // A path that cannot be examined counts as absent instead of throwing.
    std::error_code error;
    return fs::exists(WideToPath(path), error);
}
} // namespace

CheckinOutcome KivraCheckinUpload::UploadDocument(KivraCheckinRun& run, const std::wstring& documentPath)
{
    // Tested before the upload, so that a missing file gets its own error code rather than that of
    // a failed call.
    if (!Exists(documentPath))
    {
        run.order.SetError(ERR_ABRIRDOC, L"Error opening file.");
        return CheckinOutcome::Stop;
    }
    SCUploadFile upload;
    upload.SetFile(SCUploadFile::File, documentPath, SCUploadFile::kPageDocumentType);
    if (!run.call.Perform(upload, nullptr, true))
    {
        run.SetCallError(upload);
        return CheckinOutcome::Stop;
    }
    // The document record refers to the uploaded file by its bare name, without the local folder.
    run.document.SetFileReference(PathToWide(WideToPath(documentPath).filename()));
    return CheckinOutcome::Go;
}

CheckinOutcome KivraCheckinUpload::UploadContentAndPdfs(KivraCheckinRun& run,
                                                        const std::vector<std::wstring>& pdfs)
{
    // Without a content manager the list is empty, and the PDFs are still uploaded.
    const std::vector<TarvoContentFile> files = run.contentManager != nullptr
                                                    ? run.contentManager->GetContentFiles()
                                                    : std::vector<TarvoContentFile>();
    const fs::path temp = WideToPath(run.repository.GetTempPath());
    CheckinStatus(L"Uploading XML previews");
    NorlaProgressManager::BeginRange(L"Uploading content file", 1, static_cast<int>(files.size()));
    int position = 0;
    for (const TarvoContentFile& file : files)
    {
        NorlaProgressManager::SetRangeValue(++position);
        // Other kinds are neither uploaded nor recorded, though the progress has already counted
        // them.
        if (file.kind != kUploadedContent && file.kind != kServerContent)
            continue;
        if (file.kind == kUploadedContent)
        {
            // The name is the session's: it names one file of the temporary folder, or none.
            const auto name = MakeSafePathComponent(file.fileName);
            const std::wstring path = name ? PathToWide(temp / WideToPath(*name)) : std::wstring();
            // The result is left to uploadFailed_: the remaining content files are still tried
            // after a failure, and the outcome is decided at the end.
            if (!path.empty() && Exists(path))
                Upload(run, path, SCUploadFile::kContentFileType);
        }
        SDContentFile record;
        record.Set(SDContentFile::ContentId, file.id);
        record.Set(SDContentFile::ContentType, file.type);
        record.Set(SDContentFile::FileName, file.fileName);
        record.Set(SDContentFile::NotUploaded, file.kind == kServerContent);
        run.checkIn.Append(SCCheckIn::ContentFiles, record);
    }
    NorlaProgressManager::EndRange();
    CheckinStatus(L"Uploading PDF");
    // After a failed content file the outcome is already Stop, so sending the PDFs would be wasted
    // work.
    if (!uploadFailed_)
    {
        NorlaProgressManager::BeginRange(L"Uploading preview", 1, static_cast<int>(pdfs.size()));
        position = 0;
        for (const std::wstring& pdf : pdfs)
        {
            NorlaProgressManager::SetRangeValue(++position);
            // A PDF that is not on disk is passed over without an error, while a failed upload
            // ends the loop. The break, unlike a return, still lets EndRange close the progress
            // range.
            if (Exists(pdf) && !Upload(run, pdf, SCUploadFile::kPagePreviewType))
                break;
        }
        NorlaProgressManager::EndRange();
    }
    return uploadFailed_ ? CheckinOutcome::Stop : CheckinOutcome::Go;
}

CheckinOutcome KivraCheckinUpload::AttachEditorPackage(KivraCheckinRun& run, KivraDocument& document,
                                                       int32_t relatedEditorDoc)
{
    // Zero means that no editor document is related, so there is nothing to attach.
    if (relatedEditorDoc == 0)
        return CheckinOutcome::Go;
    TarvoContentManagerUtil writer(document, relatedEditorDoc);
    if (!writer.GenerateEditorFileDocument())
    {
        // Without the package the server's editor document would no longer match the layout.
        run.order.SetError(
            ERR_ERROR_INTERNO,
            fmt::format(L"The editor document {} of this document cannot be made; the check-in was not sent.",
                        relatedEditorDoc));
        return CheckinOutcome::Stop;
    }
    // Remembered for DeleteFiles. The member holds one path, so a second package attached with the
    // same object would take its place.
    editorPackagePath_ = writer.GetPackagePath();
    run.checkIn.SetFile(SCCheckIn::EditorDocument, editorPackagePath_, SCCheckIn::kEditorDocumentType);
    return CheckinOutcome::Go;
}

bool KivraCheckinUpload::Upload(KivraCheckinRun& run, const std::wstring& path, const char* type)
{
    SCUploadFile command;
    command.SetFile(SCUploadFile::File, path, type);
    if (run.call.Perform(command, nullptr, true))
        return true;
    // Several content files can fail in a row; this test keeps the later ones from replacing the
    // first error.
    if (!uploadFailed_)
        run.SetCallError(command);
    uploadFailed_ = true;
    return false;
}

void KivraCheckinUpload::DeleteFiles()
{
    std::error_code ignored;
    if (!editorPackagePath_.empty())
        fs::remove(WideToPath(editorPackagePath_), ignored);
    // Emptied so that the destructor does not try the removal again after an explicit call.
    editorPackagePath_.clear();
}
