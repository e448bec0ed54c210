// The synchronisation of a check-in's pages with the server, which locks the document there and
// names each page's PDF presets; the check for boxes that belong to nobody; the backup copy.
#include "commonVrell/orders/checkin/KivraODepositarPagina.h"

#include "commonVrell/orders/checkin/KivraODepositarPaginaRun.h"
#include "commonVrell/orders/NorlaPDFPresetManager.h"
#include "commonVrell/document/NorlaVrellPageData.h"

#include "common/SCErrorTypes.h"
#include "soap/records/SyncRecords.h"
#include "soap/session/TarvoLoginData.h"

#include "common/FileUtils.h"
#include "common/Logger.h"
#include "common/TextConversions.h"

#include <fmt/xchar.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace
{
// The answer's ChangeKind is tested against these two values. Any other value marks a page that
// stays, which gets its page data and presets updated and nothing more.
constexpr int32_t kRemovedPage = 2;
constexpr int32_t kNewPage = 1;
} // namespace

// Sends the document's full page list to the server and writes the answered ids back into the
// document. False has two meanings: before locked_ is set the call itself failed and the document
// is unchanged; after it, a preset could not be installed and part of the answer has already been
// applied.
bool KivraODepositarPagina::SyncPages(RunState& run)
{
    SCSyncDocPages& sync = run.sync;
    sync.Set(SCSyncDocPages::DocumentId, run.docId);
    sync.Set(SCSyncDocPages::DocumentVersion, document_.GetVersion());
    sync.Set(SCSyncDocPages::SessionValue, TarvoLoginData::Instance().GetSessionContextValue());
    sync.Set(SCSyncDocPages::CheckInValue, document_.GetCheckInValue());
    for (int32_t eiId : eis_)
        sync.Append(SCSyncDocPages::EntityIds, eiId);
    std::vector<KivraPage> pages;
    document_.GetPages(pages);
    // The whole document is described, not just the pages in pages_. The number sent is the
    // position counted from 1, and the answer's PageNumber is turned back into an index of this
    // same vector, so pages must not be reordered or reloaded in between.
    for (std::size_t index = 0; index < pages.size(); ++index)
    {
        const KivraPage& page = pages[index];
        const int32_t pageId = page.GetPageId();
        SDInfoSyncDocPages record;
        record.Set(SDInfoSyncDocPages::PageId, pageId);
        record.Set(SDInfoSyncDocPages::PageNumber, static_cast<int32_t>(index + 1));
        record.Set(SDInfoSyncDocPages::PageName, page.GetPageName());
        record.Set(SDInfoSyncDocPages::PageNumberValue, page.GetPageNumberValue());
        record.Set(SDInfoSyncDocPages::PageSide, page.GetServerPageSide());
        record.Set(SDInfoSyncDocPages::Item15, true);
        // A new stage is sent for a page that is both in pages_ and has an entry in pageStages_;
        // otherwise NewStageId is left unset.
        if (const auto stage = pageStages_.find(pageId);
            pages_.contains(pageId) && stage != pageStages_.end())
            record.Set(SDInfoSyncDocPages::NewStageId, stage->second);
        sync.Append(SCSyncDocPages::Pages, record);
    }
    for (const auto& [eiId, stageId] : eiStages_)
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
        SetCallError(run, sync);
        return false;
    }
    // locked_ is set before the answers are worked through, so it stays true when a preset fails
    // further down and this method returns false.
    relatedEditorDoc_ = sync.Get(SCSyncDocPages::EditorDocumentId);
    locked_ = true;
    allPages_ = sync.Get(SCSyncDocPages::AllPages);

    for (int i = 0; i < sync.Count(SCSyncDocPages::SyncedPages); ++i)
    {
        SDInfoSyncDocPages answer;
        sync.GetElement(SCSyncDocPages::SyncedPages, i, answer);
        run.checkIn.Append(SCCheckIn::SyncedPages, answer);
        const int32_t pageId = answer.Get(SDInfoSyncDocPages::PageId);
        const int32_t eiId = answer.Get(SDInfoSyncDocPages::EIId);
        // A removed page has already been copied into the check-in above; here its EI leaves the
        // document, and the page data and preset steps are skipped.
        if (answer.Get(SDInfoSyncDocPages::ChangeKind) == kRemovedPage)
        {
            document_.RemoveEI(eiId);
            continue;
        }
        // Back from the number counted from 1 to the vector's index: 3 gives 2. A number of 0
        // gives -1 and, like one past the end, skips the page data, while the steps after this
        // block still run.
        const int32_t index = answer.Get(SDInfoSyncDocPages::PageNumber) - 1;
        if (index >= 0 && static_cast<std::size_t>(index) < pages.size())
        {
            const KivraPage& page = pages[static_cast<std::size_t>(index)];
            // Both former ids are read before the page data is overwritten, because the comparison
            // below needs the old values.
            const int32_t formerEI = page.GetEIId();
            int32_t formerPageId = 0;
            {
                NorlaVrellPageData data(page);
                formerPageId = data.GetPageId();
                data.SetPageId(pageId);
                data.SetOrder(answer.Get(SDInfoSyncDocPages::Item2));
                data.SetPageIndex(index);
                data.SetEIId(answer.Get(SDInfoSyncDocPages::LinkedId));
            }
            // The page used to stand for another server page, so its old EI goes. With an answered
            // id of 52, a former id of 40 removes the old EI; a former id of 0 (none yet) or 52
            // does not.
            if (formerPageId != 0 && formerPageId != pageId)
                document_.RemoveEI(formerEI);
        }
        // The EIs in eis_ were sent at the top, so one inserted here does not reach this call,
        // just later users of the set.
        if (answer.Get(SDInfoSyncDocPages::ChangeKind) == kNewPage)
        {
            document_.SetEIInfo(eiId, answer.Get(SDInfoSyncDocPages::LinkedId), pageId, true, true);
            eis_.insert(eiId);
        }
        // The first failure ends the loop: later answers are neither applied nor copied into the
        // check-in. SaveRecord still runs for what was applied, and the error set inside the call
        // makes the return value false.
        if (!MakePresetsAvailable(answer))
            break;
    }
    document_.SaveRecord();
    return !HasError();
}

// Files the answer's preset, export text and alternatives under its page id, then has the presets
// installed. On the first one that fails it sets ERR_INDESIGN with the manager's text and returns
// false.
bool KivraODepositarPagina::MakePresetsAvailable(const SDInfoSyncDocPages& answer)
{
    const int32_t pageId = answer.Get(SDInfoSyncDocPages::PageId);
    const int32_t presetId = answer.Get(SDInfoSyncDocPages::PresetId);
    const bool eiBound = answer.Get(SDInfoSyncDocPages::EIBound);
    pagePresets_[pageId] = {presetId, answer.Get(SDInfoSyncDocPages::PresetName),
                            answer.Get(SDInfoSyncDocPages::PresetVersion), eiBound};
    exportTexts_[pageId] = answer.Get(SDInfoSyncDocPages::ExportText);
    std::vector<PresetEntry>& alternatives = alternativePresets_[pageId];
    // operator[] returns the existing list when the page id was answered before; clearing it makes
    // the new answer replace the old alternatives instead of adding to them.
    alternatives.clear();
    for (int k = 0; k < answer.Count(SDInfoSyncDocPages::Presets); ++k)
    {
        SDPresetInfo preset;
        answer.GetElement(SDInfoSyncDocPages::Presets, k, preset);
        // The page's own preset may also be in the server's list and is left out: with preset 7
        // and a list of 7 and 9, just 9 is kept.
        if (preset.Get(SDPresetInfo::Id) != presetId)
            alternatives.push_back({preset.Get(SDPresetInfo::Id), preset.Get(SDPresetInfo::Name),
                                    preset.Get(SDPresetInfo::Version), eiBound});
    }

    NorlaPDFPresetManager manager;
    // A preset without a name cannot be installed under one; its page gets a local preset.
    const PresetEntry& entry = pagePresets_[pageId];
    // Id 0 means the page has no server preset; there is nothing to install and that counts as
    // available.
    bool available =
        presetId == 0 || entry.name.empty() || manager.InstallPreset(presetId, entry.name, entry.version);
    // This walks the alternatives of the pages answered so far, not just this page's. The break
    // leaves the inner loop; the test of available in the outer condition then stops the rest.
    for (auto it = alternativePresets_.begin(); available && it != alternativePresets_.end(); ++it)
        for (const PresetEntry& alternative : it->second)
            if (alternative.id != presetId &&
                !(available = manager.InstallPreset(alternative.id, alternative.name, alternative.version)))
                break;
    if (!available)
        SetError(ERR_INDESIGN, manager.GetErrorText());
    return available;
}

// Deletes items without an EI from pages that have one, and saves the document if it deleted
// something. True means that nothing was found or that the save went through.
bool KivraODepositarPagina::CheckBoxes()
{
    std::vector<KivraPageItem> items;
    document_.GetPageItems(items, kivra_boxes::kAllOutsideTexts);
    std::vector<VrellPageItem> strays;
    for (const KivraPageItem& item : items)
    {
        if (item.GetEIId() != 0)
            continue;
        KivraPage page;
        // An item that is on no page cannot be matched to a page's EI, so it is left alone.
        if (!item.GetPage(&page))
            continue;
        const int32_t pageEI = page.GetEIId();
        // Items are kept on a page without an EI, and on one whose EI has both flags A and B. One
        // flag alone is not enough: with A set and B clear the item is deleted.
        if (pageEI != 0 && !(document_.IsEIFlagA(pageEI) && document_.IsEIFlagB(pageEI)))
            strays.push_back(item);
    }
    if (strays.empty())
        return true;
    document_.DeletePageItems(strays);
    if (document_.Save())
        return true;
    SetDocumentSaveError(document_.GetDocId());
    return false;
}

// Saves a clean copy of the document first, then copies the resulting file into the repository's
// folder for this document. run.cleanCopySaved records the first step alone, so it can be true
// although this returns false.
bool KivraODepositarPagina::SaveBackupCopy(RunState& run)
{
    if (!document_.SaveCleanCopy())
        return false;
    run.cleanCopySaved = true;
    if (!document_.GetFilePath(documentPath_) || documentPath_.empty())
        return false;
    const fs::path source = WideToPath(documentPath_);
    // Asking for this path also creates the folder when it is missing, so the copy below has a
    // place to go.
    const fs::path folder = WideToPath(run.repository.GetCopiasPaginasPath(run.docId));
    const std::wstring stem = PathToWide(source.stem());
    const std::wstring extension = PathToWide(source.extension());
    fs::path target;
    // Finds the first free number so that earlier copies are kept: with Front-1 and Front-2
    // present, the file Front is copied as Front-3 with its own extension. If the existence check
    // itself fails, exists returns false and the loop ends with that name instead of throwing.
    for (int n = 1;; ++n)
    {
        target = folder / WideToPath(fmt::format(L"{}-{:d}{}", stem, n, extension));
        std::error_code error;
        if (!fs::exists(target, error))
            break;
    }
    try
    {
        return CopyRegularFile(source.string(), target.string(), true);
    }
    catch (const fs::filesystem_error& e)
    {
        Logger::Instance().LogFormat(Logger::Error, "Backup copy failed: {}", e.what());
        return false;
    }
}
