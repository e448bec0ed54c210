// What a check-in sends, in order: the uploads, then the check-in command with one record per EI
// with its boxes' places and the binaries the boxes use; and what a completed check-in changes
// locally.
#include "commonVrell/orders/checkin/KivraODepositarPagina.h"

#include "commonVrell/document/WorkflowSeams.h"
#include "commonVrell/orders/NorlaControlVersionUtil.h"
#include "commonVrell/orders/checkin/KivraODepositarPaginaRun.h"

#include "common/SCErrorTypes.h"
#include "session/api/ITarvoContentManager.h"
#include "soap/session/TarvoPrivileges.h"

#include "common/Logger.h"
#include "common/MessageCatalog.h"
#include "common/TextConversions.h"

#include <filesystem>

#include <fmt/xchar.h>

namespace fs = std::filesystem;

namespace
{
constexpr int32_t kLockItemsPrivilege = 57;
// Tells what the owner id of a binary relation is: an entity's id for 1, a page's id for 0.
constexpr int32_t kEntityBinary = 1;
constexpr int32_t kPageBinary = 0;
} // namespace

// Nothing is committed on the server until CheckIn at the end. A Stop before it leaves the command
// unsent, and Close then releases the lock. CheckIn's answer is not needed here because no step
// follows it.
void KivraODepositarPagina::Send(RunState& run)
{
    CheckinStatus(L"Uploading document");
    if (upload_.UploadDocument(run, documentPath_) == Outcome::Stop ||
        upload_.UploadContentAndPdfs(run, pdfs_.Files()) == Outcome::Stop)
        return;
    CheckinStatus(L"Generating related document");
    if (upload_.AttachEditorPackage(run, document_, sync_.RelatedEditorDocument()) == Outcome::Stop ||
        DescribeEIs(run) == Outcome::Stop)
        return;
    CheckinStatus(L"Generating association of binaries");
    DescribeDocument(run);
    CheckinStatus(L"Comunicando con servidor");
    CheckIn(run);
}

// Adds a record for each entity of the document, not just those being checked in; the others go
// with both checked-out values false. The content of each one is saved along the way, and a
// missing content manager counts as a failed save.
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
        // Each value needs three things: the entity is part of this check-in, the requester asked
        // for that half, and the flag is set locally. An entity with flag A alone, sent with both
        // halves asked for, gives true here and false for the content. Finish reads both values
        // back.
        record.Set(SDInfoEI::LayoutCheckedOut, sent && checkinLayout_ && document_.IsEIFlagA(eiId));
        record.Set(SDInfoEI::ContentCheckedOut, sent && checkinContent_ && document_.IsEIFlagB(eiId));
        if (run.contentManager == nullptr || !run.contentManager->SaveEIContent(eiId, run.docId))
        {
            SetError(ERR_ERROR_INTERNO, TranslateText(L"Error saving XML."));
            return Outcome::Stop;
        }
        const int32_t kind = document_.GetEIKind(eiId);
        // Entities of kinds 1 and 2 go without places. Others get one layout record per rectangle,
        // so one that spreads over two pages can have two.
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
        // An entity of kind 3 without a place in the layout leaves the document, while one of kind
        // 1 stays whether placed or not. Finish removes the entities marked here.
        record.Set(SDInfoEI::LeavesDocument, !document_.IsEIInLayout(eiId) && kind >= 2);
        run.checkIn.Append(SCCheckIn::Entities, record);
    }
    return Outcome::Go;
}

void KivraODepositarPagina::DescribeDocument(RunState& run)
{
    // A reference to the run's shared record, so values set in it earlier in the run are kept and
    // these are added to them.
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
    // A box can give two relations: binary 90 in a box of entity 12 on page 41 gives 12 with 90 as
    // kind 1 and 41 with 90 as kind 0. Repeats are not filtered, so two such boxes add the same
    // pairs twice.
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
        run.SetFailedStepError(ERR_ERROR_INTERNO);
        return Outcome::Stop;
    }
    // Must come directly after the successful call. The lock has gone with the check-in, and if a
    // later local step throws, Close must not try to unlock again.
    sync_.CheckedIn();
    run.checkedIn = true;
    // Without this record in the answer the local version number stays as it was.
    if (SDInfoDoc answer; run.checkIn.GetRecord(SCCheckIn::CheckedIn, answer))
        document_.SetVersion(answer.Get(SDInfoDoc::Version));
    if (run.contentManager != nullptr)
    {
        run.contentManager->DocumentCheckedIn(run.docId);
        run.contentManager->CheckInNoticeDone();
    }
    CheckinStatus(L"Limpiando ficheros");
    Finish(run);
    NorlaControlVersionUtil::PurgePageCopies(run.docId);
    return Outcome::Go;
}

// Works from the entity records of the command just sent, so local flags are cleared for exactly
// what the server was told. The document then stays open, for a revision or while entities are
// still checked out, or is closed.
void KivraODepositarPagina::Finish(RunState& run)
{
    // Shared by the two endings that leave the document open.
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
        // Removal applies to a revision too. Clearing the flags does not, since a revision sends
        // the current state and keeps the check-out.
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
    // A revision ends here, so the annotation side file stays on disk and the document stays open.
    if (revision_)
    {
        applyLocks();
        return;
    }
    if (const std::wstring sideFile = Workflow().annotationSideFile(document_); !sideFile.empty())
    {
        // A file that is already gone or cannot be deleted must not turn a completed check-in into
        // an error.
        std::error_code ignored;
        fs::remove(WideToPath(sideFile), ignored);
    }
    // Counted after the loop has cleared the flags. With three entities checked out and two sent
    // in full, one is left and the document stays open with its locks renewed; with all three sent
    // the count is 0 and it is closed.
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
