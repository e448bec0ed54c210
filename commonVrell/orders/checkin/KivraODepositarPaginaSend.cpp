// What a check-in sends: the document file, the content files and page PDFs as attachments, the
// editor package, one record per EI with its boxes' places, the binaries the boxes use; then the
// check-in command itself and what a completed check-in changes locally.
#include "commonVrell/orders/checkin/KivraODepositarPagina.h"

#include "commonVrell/orders/checkin/KivraODepositarPaginaRun.h"
#include "commonVrell/orders/NorlaControlVersionUtil.h"
#include "commonVrell/orders/WorkflowSeams.h"

#include "session/api/ITarvoContentManager.h"
#include "common/SCErrorTypes.h"
#include "soap/Commands/SCUploadFile.h"
#include "soap/session/TarvoPrivileges.h"

#include "common/Logger.h"
#include "common/MessageCatalog.h"
#include "common/ui/NorlaProgressManager.h"
#include "common/SafePathComponent.h"
#include "common/TextConversions.h"

#include <filesystem>

#include <fmt/xchar.h>

namespace fs = std::filesystem;

namespace
{
constexpr int32_t kLockItemsPrivilege = 57;
constexpr int32_t kUploadedContent = 1;
constexpr int32_t kServerContent = 2;
constexpr int32_t kEntityBinary = 1;
constexpr int32_t kPageBinary = 0;

bool Exists(const std::wstring& path)
{
    std::error_code error;
    return fs::exists(WideToPath(path), error);
}
} // namespace

void KivraODepositarPagina::Send(RunState& run)
{
    Status(L"Uploading document");
    if (UploadDocument(run) == Outcome::Stop || UploadContentAndPdfs(run) == Outcome::Stop)
        return;
    Status(L"Generating related document");
    if (AttachEditorPackage(run) == Outcome::Stop || DescribeEIs(run) == Outcome::Stop)
        return;
    Status(L"Generating association of binaries");
    DescribeDocument(run);
    Status(L"Comunicando con servidor");
    CheckIn(run);
}

KivraODepositarPagina::Outcome KivraODepositarPagina::UploadDocument(RunState& run)
{
    if (!Exists(documentPath_))
    {
        SetError(ERR_ABRIRDOC, L"Error opening file.");
        return Outcome::Stop;
    }
    SCUploadFile upload;
    upload.SetFile(SCUploadFile::File, documentPath_, SCUploadFile::kPageDocumentType);
    if (!run.call.Perform(upload, nullptr, true))
    {
        SetCallError(run, upload);
        return Outcome::Stop;
    }
    run.document.SetFileReference(PathToWide(WideToPath(documentPath_).filename()));
    return Outcome::Go;
}

KivraODepositarPagina::Outcome KivraODepositarPagina::UploadContentAndPdfs(RunState& run)
{
    const auto upload = [this, &run](const std::wstring& path, const char* type)
    {
        SCUploadFile command;
        command.SetFile(SCUploadFile::File, path, type);
        if (run.call.Perform(command, nullptr, true))
            return true;
        // The first failure is the one the requester hears of.
        if (!run.uploadFailed)
            SetCallError(run, command);
        run.uploadFailed = true;
        return false;
    };

    const std::vector<TarvoContentFile> files = run.contentManager != nullptr
                                                    ? run.contentManager->GetContentFiles()
                                                    : std::vector<TarvoContentFile>();
    const fs::path temp = WideToPath(run.repository.GetTempPath());
    Status(L"Uploading XML previews");
    NorlaProgressManager::BeginRange(L"Uploading content file", 1, static_cast<int>(files.size()));
    int position = 0;
    for (const TarvoContentFile& file : files)
    {
        NorlaProgressManager::SetRangeValue(++position);
        if (file.kind != kUploadedContent && file.kind != kServerContent)
            continue;
        if (file.kind == kUploadedContent)
        {
            // The name is the session's: it names one file of the temporary folder, or none.
            const auto name = MakeSafePathComponent(file.fileName);
            const std::wstring path = name ? PathToWide(temp / WideToPath(*name)) : std::wstring();
            if (!path.empty() && Exists(path))
                upload(path, SCUploadFile::kContentFileType);
        }
        SDContentFile record;
        record.Set(SDContentFile::ContentId, file.id);
        record.Set(SDContentFile::ContentType, file.type);
        record.Set(SDContentFile::FileName, file.fileName);
        record.Set(SDContentFile::NotUploaded, file.kind == kServerContent);
        run.checkIn.Append(SCCheckIn::ContentFiles, record);
    }
    NorlaProgressManager::EndRange();
    Status(L"Uploading PDF");
    if (!run.uploadFailed)
    {
        NorlaProgressManager::BeginRange(L"Uploading preview", 1, static_cast<int>(pdfFiles_.size()));
        position = 0;
        for (const std::wstring& pdf : pdfFiles_)
        {
            NorlaProgressManager::SetRangeValue(++position);
            if (Exists(pdf) && !upload(pdf, SCUploadFile::kPagePreviewType))
                break;
        }
        NorlaProgressManager::EndRange();
    }
    return run.uploadFailed ? Outcome::Stop : Outcome::Go;
}

KivraODepositarPagina::Outcome KivraODepositarPagina::AttachEditorPackage(RunState& run)
{
    if (relatedEditorDoc_ == 0)
        return Outcome::Go;
    const auto package = Workflow().makeEditorPackage(document_, relatedEditorDoc_);
    if (!package)
    {
        // Without the package the server's editor document would no longer match the layout.
        SetError(ERR_ERROR_INTERNO,
                 fmt::format(L"The editor document {} of this document cannot be made; the check-in was not sent.",
                             relatedEditorDoc_));
        return Outcome::Stop;
    }
    editorPackagePath_ = *package;
    run.checkIn.SetFile(SCCheckIn::EditorDocument, editorPackagePath_, SCCheckIn::kEditorDocumentType);
    return Outcome::Go;
}

KivraODepositarPagina::Outcome KivraODepositarPagina::DescribeEIs(RunState& run)
{
    std::set<int32_t> all;
    document_.GetAllEIIds(all);
    for (int32_t eiId : all)
    {
        SDInfoEI record;
        record.Set(SDInfoEI::EIId, eiId);
        record.Set(SDInfoEI::DocumentId, run.docId);
        record.Set(SDInfoEI::PageId, document_.GetEIPageId(eiId));
        const bool sent = eis_.contains(eiId);
        record.Set(SDInfoEI::LayoutCheckedOut, sent && checkinLayout_ && document_.IsEIFlagA(eiId));
        record.Set(SDInfoEI::ContentCheckedOut, sent && checkinContent_ && document_.IsEIFlagB(eiId));
        if (run.contentManager == nullptr || !run.contentManager->SaveEIContent(eiId, run.docId))
        {
            SetError(ERR_ERROR_INTERNO, TranslateText(L"Error saving XML."));
            return Outcome::Stop;
        }
        const int32_t kind = document_.GetEIKind(eiId);
        if (kind != 1 && kind != 2)
        {
            std::vector<KivraEIPageRect> rects;
            document_.GetEIPageRects(eiId, rects);
            for (const KivraEIPageRect& rect : rects)
            {
                SDInfoEILayout layout;
                layout.Set(SDInfoEILayout::EIId, eiId);
                layout.Set(SDInfoEILayout::Value1, rect.pageId);
                layout.Set(SDInfoEILayout::Value2, rect.left);
                layout.Set(SDInfoEILayout::Value3, rect.top);
                layout.Set(SDInfoEILayout::Value4, rect.width);
                layout.Set(SDInfoEILayout::Value5, rect.height);
                layout.Set(SDInfoEILayout::Value6, rect.stacking);
                record.Append(SDInfoEI::Layouts, layout);
            }
        }
        record.Set(SDInfoEI::LeavesDocument, !document_.IsEIInLayout(eiId) && kind >= 2);
        run.checkIn.Append(SCCheckIn::Entities, record);
    }
    return Outcome::Go;
}

void KivraODepositarPagina::DescribeDocument(RunState& run)
{
    SDInfoDoc& record = run.document;
    record.Set(SDInfoDoc::DocumentId, run.docId);
    record.Set(SDInfoDoc::StylesValue1, document_.GetStylesValueA());
    record.Set(SDInfoDoc::StylesValue2, document_.GetStylesValueB());
    record.Set(SDInfoDoc::DocumentKind, kKivraDocLayout);
    SCCheckIn& checkIn = run.checkIn;
    checkIn.Set(SCCheckIn::Revision, revision_);
    checkIn.Set(SCCheckIn::Document, record);
    checkIn.Set(SCCheckIn::Item11, 2);
    checkIn.Set(SCCheckIn::CheckInValue, document_.GetCheckInValue());

    std::vector<KivraPageItem> items;
    document_.GetPageItems(items, kivra_boxes::kAllWithCells);
    const auto relate = [&checkIn](int32_t owner, int32_t binaryId, int32_t kind)
    {
        SDBinaryRelationInfo relation;
        relation.Set(SDBinaryRelationInfo::OwnerId, owner);
        relation.Set(SDBinaryRelationInfo::BinaryId, binaryId);
        relation.Set(SDBinaryRelationInfo::RelationKind, kind);
        checkIn.Append(SCCheckIn::BinaryRelations, relation);
    };
    for (const KivraPageItem& item : items)
    {
        const int32_t binaryId = item.GetBinaryId();
        if (binaryId <= 0)
            continue;
        if (const int32_t eiId = item.GetEIId(); eiId != 0)
            relate(eiId, binaryId, kEntityBinary);
        if (KivraPage page; item.GetPage(&page))
            relate(page.GetPageId(), binaryId, kPageBinary);
    }
}

KivraODepositarPagina::Outcome KivraODepositarPagina::CheckIn(RunState& run)
{
    if (!run.call.Perform(run.checkIn, nullptr, true))
    {
        SetErrorCode(ERR_ERROR_INTERNO);
        return Outcome::Stop;
    }
    locked_ = false;
    run.checkedIn = true;
    if (SDInfoDoc answer; run.checkIn.GetRecord(SCCheckIn::CheckedIn, answer))
        document_.SetVersion(answer.Get(SDInfoDoc::Version));
    if (run.contentManager != nullptr)
    {
        run.contentManager->DocumentCheckedIn(run.docId);
        run.contentManager->CheckInNoticeDone();
    }
    Status(L"Limpiando ficheros");
    Finish(run);
    NorlaControlVersionUtil::PurgePageCopies(run.docId);
    return Outcome::Go;
}

void KivraODepositarPagina::Finish(RunState& run)
{
    const auto applyLocks = [this]
    {
        document_.ApplyEILocks(TarvoPrivileges::Instance().HasPrivilege(
            kLockItemsPrivilege, document_.GetCEId(), document_.GetDocDataValue2()));
        document_.UpdateItemSnapshotHashes();
    };
    const SCCheckIn& checkIn = run.checkIn;
    for (int i = 0; i < checkIn.CountParam(SCCheckIn::Entities); ++i)
    {
        SDInfoEI sent;
        checkIn.GetParamElement(SCCheckIn::Entities, i, sent);
        const int32_t eiId = sent.Get(SDInfoEI::EIId);
        if (sent.Get(SDInfoEI::LeavesDocument))
            document_.RemoveEI(eiId);
        else if (!revision_)
        {
            if (sent.Get(SDInfoEI::LayoutCheckedOut))
                document_.SetEIFlagsA(eiId, false, false);
            if (sent.Get(SDInfoEI::ContentCheckedOut))
                document_.SetEIFlagsB(eiId, false, false);
        }
    }
    if (revision_)
    {
        applyLocks();
        return;
    }
    if (const std::wstring sideFile = Workflow().annotationSideFile(document_); !sideFile.empty())
    {
        std::error_code ignored;
        fs::remove(WideToPath(sideFile), ignored);
    }
    if (document_.CountCheckedOutEIs() != 0)
    {
        applyLocks();
        document_.BringToFront();
        document_.RefreshLayout();
    }
    else
    {
        if (run.contentManager != nullptr)
        {
            run.contentManager->DocumentClosed(run.docId);
            run.contentManager->DropDocumentInfo(run.docId);
        }
        document_.CloseMarkedB();
    }
    DeleteMadeFiles();
}
