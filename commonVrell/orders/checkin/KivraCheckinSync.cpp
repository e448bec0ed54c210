/*
 * Tells the server about the document's pages and stages, then writes the identities it answers
 * with back into the document. SyncPages sends one command and works through the answers, passing
 * the presets of pages that remain to the page PDFs and copying each answer it handles into the
 * check-in command. Once the server has accepted the call, locked_ stays set until CheckedIn() or
 * UnlockIfLocked() clears it, so a caller whose run fails afterwards has to call the latter.
 */
#include "commonVrell/orders/checkin/KivraCheckinSync.h"

#include "commonVrell/document/KivraDocument.h"
#include "commonVrell/document/KivraPage.h"
#include "commonVrell/document/NorlaVrellPageData.h"
#include "commonVrell/orders/KivraOrden.h"
#include "commonVrell/orders/checkin/KivraCheckinPagePdfs.h"

#include "soap/Commands/SCUnlockDocument.h"
#include "soap/records/SyncRecords.h"
#include "soap/session/TarvoLoginData.h"

namespace
{
constexpr int32_t kRemovedPage = 2;
constexpr int32_t kNewPage = 1;
} // namespace

bool KivraCheckinSync::SyncPages(KivraCheckinRun& run, const std::set<int32_t>& checkedInPages,
                                 std::set<int32_t>& eis, const std::map<int32_t, int32_t>& pageStages,
                                 const std::map<int32_t, int32_t>& eiStages, KivraCheckinPagePdfs& pdfs)
{
    SCSyncDocPages& sync = run.sync;
    sync.Set(SCSyncDocPages::DocumentId, run.docId);
    sync.Set(SCSyncDocPages::DocumentVersion, document_.GetVersion());
    sync.Set(SCSyncDocPages::SessionValue, TarvoLoginData::Instance().GetSessionContextValue());
    sync.Set(SCSyncDocPages::CheckInValue, document_.GetCheckInValue());
    // These are the EIs known before the call; TakeSyncedPage may add to the set later, from the
    // answers.
    for (int32_t eiId : eis)
        sync.Append(SCSyncDocPages::EntityIds, eiId);
    std::vector<KivraPage> pages;
    document_.GetPages(pages);
    DescribePages(sync, pages, checkedInPages, pageStages);
    for (const auto& [eiId, stageId] : eiStages)
    {
        SDInfoStage stage;
        stage.Set(SDInfoStage::EIId, eiId);
        stage.Set(SDInfoStage::NewStageId, stageId);
        sync.Append(SCSyncDocPages::EntityStages, stage);
    }

    // Without reporting: the order's requester gets the error. A call that got no answer at all
    // fails as one whose answer carries errors.
    if (!run.call.Perform(sync, nullptr, false))
    {
        run.SetCallError(sync);
        return false;
    }
    relatedEditorDoc_ = sync.Get(SCSyncDocPages::EditorDocumentId);
    // Set before the answers are handled, so a failure with the presets below still leaves the
    // lock for UnlockIfLocked to release.
    locked_ = true;
    allPages_ = sync.Get(SCSyncDocPages::AllPages);

    for (int i = 0; i < sync.Count(SCSyncDocPages::SyncedPages); ++i)
    {
        SDInfoSyncDocPages answer;
        sync.GetElement(SCSyncDocPages::SyncedPages, i, answer);
        // Copied before the kind is examined, so removed pages reach the check-in command too.
        run.checkIn.Append(SCCheckIn::SyncedPages, answer);
        if (answer.Get(SDInfoSyncDocPages::ChangeKind) == kRemovedPage)
        {
            // A removed page needs no identities and no presets; dropping its EI from the document
            // is all that remains.
            document_.RemoveEI(answer.Get(SDInfoSyncDocPages::EIId));
            continue;
        }
        TakeSyncedPage(answer, pages, eis);
        // TakePresets has already set the order's error. Leaving the loop, rather than returning,
        // lets SaveRecord still store the identities taken so far.
        if (!pdfs.TakePresets(run, answer))
            break;
    }
    document_.SaveRecord();
    // The result comes from the order itself, so an error set on it before this call also gives
    // false.
    return !run.order.HasError();
}

void KivraCheckinSync::DescribePages(SCSyncDocPages& sync, const std::vector<KivraPage>& pages,
                                     const std::set<int32_t>& checkedInPages,
                                     const std::map<int32_t, int32_t>& pageStages)
{
    for (std::size_t index = 0; index < pages.size(); ++index)
    {
        const KivraPage& page = pages[index];
        const int32_t pageId = page.GetPageId();
        SDInfoSyncDocPages record;
        record.Set(SDInfoSyncDocPages::PageId, pageId);
        // The position in the document counted from 1; TakeSyncedPage turns the answered number
        // back into an index into the same list.
        record.Set(SDInfoSyncDocPages::PageNumber, static_cast<int32_t>(index + 1));
        record.Set(SDInfoSyncDocPages::PageName, page.GetPageName());
        record.Set(SDInfoSyncDocPages::PageNumberValue, page.GetPageNumberValue());
        record.Set(SDInfoSyncDocPages::PageSide, page.GetServerPageSide());
        record.Set(SDInfoSyncDocPages::Item15, true);
        // A new stage goes out only for a page that is being checked in and has one chosen; the
        // record of another page is sent without the field.
        if (const auto stage = pageStages.find(pageId);
            checkedInPages.contains(pageId) && stage != pageStages.end())
            record.Set(SDInfoSyncDocPages::NewStageId, stage->second);
        sync.Append(SCSyncDocPages::Pages, record);
    }
}

void KivraCheckinSync::TakeSyncedPage(const SDInfoSyncDocPages& answer, const std::vector<KivraPage>& pages,
                                      std::set<int32_t>& eis)
{
    const int32_t pageId = answer.Get(SDInfoSyncDocPages::PageId);
    const int32_t eiId = answer.Get(SDInfoSyncDocPages::EIId);
    // Page number 3 becomes index 2. A number of 0 becomes -1, which fails the range test below,
    // and no page data is changed.
    const int32_t index = answer.Get(SDInfoSyncDocPages::PageNumber) - 1;
    if (index >= 0 && static_cast<std::size_t>(index) < pages.size())
    {
        const KivraPage& page = pages[static_cast<std::size_t>(index)];
        const int32_t formerEI = page.GetEIId();
        // The former EI and page id are read before the setters overwrite the page's data, because
        // the test after the block compares old with new.
        int32_t formerPageId = 0;
        {
            NorlaVrellPageData data(page);
            formerPageId = data.GetPageId();
            data.SetPageId(pageId);
            data.SetOrder(answer.Get(SDInfoSyncDocPages::Item2));
            data.SetPageIndex(index);
            data.SetEIId(answer.Get(SDInfoSyncDocPages::LinkedId));
        }
        // A page that carried another id has changed identity, so its former EI no longer belongs
        // to it. With a former id of 12 and an answer of 15 the old EI is removed; with a former
        // id of 0 the page had no identity and nothing is removed.
        if (formerPageId != 0 && formerPageId != pageId)
            document_.RemoveEI(formerEI);
    }
    // Stands outside the range test, so a new EI is registered even when the answered number
    // matches no page. Adding it to eis tells the caller that it takes part in this check-in.
    if (answer.Get(SDInfoSyncDocPages::ChangeKind) == kNewPage)
    {
        document_.SetEIInfo(eiId, answer.Get(SDInfoSyncDocPages::LinkedId), pageId, true, true);
        eis.insert(eiId);
    }
}

void KivraCheckinSync::UnlockIfLocked(KivraCheckinRun& run)
{
    if (!locked_)
        return;
    // Its own failure changes nothing: the server drops a stale check-in lock by itself.
    SCUnlockDocument unlock;
    unlock.Append(SCUnlockDocument::DocumentIds, run.docId);
    // Cleared before the call, so a failed unlock is not sent again.
    locked_ = false;
    run.call.Perform(unlock, nullptr, false);
}
