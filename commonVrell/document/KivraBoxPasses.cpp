/*
 * Walks a document's boxes and texts and brings them into line with the EI entries of its record.
 * A box holds its EI id as stored, and the passes that consult the record map it through
 * EIIdFromLinkedId first; 0 means no EI. Changes go to the boxes through page item or item data
 * handles and to the entries through the record or the document. CheckDeletedEIs chains several
 * passes: it asks the server, detaches what was deleted, then sweeps insertion points left without
 * a box.
 */
#include "commonVrell/document/KivraBoxPasses.h"

#include "commonVrell/document/KivraDocument.h"
#include "commonVrell/document/KivraItemUtils.h"
#include "commonVrell/document/NorlaVrellItemData.h"
#include "commonVrell/handles/CNorlaKivraTagIterator.h"
#include "commonVrell/handles/TarvoInsPointIterator.h"
#include "commonVrell/handles/VrellItemHierarchy.h"

#include "host/text/Adornments.h"
#include "host/text/TextStories.h"
#include "session/api/KivraDocRecord.h"
#include "soap/Commands/SCCheckDeletedObjects.h"
#include "soap/access/TarvoServerCall.h"
#include "soap/records/AssetRecords.h"
#include "soap/records/TarvoObjectKind.h"

namespace
{
// The adornment that marks a box checked out for layout.
constexpr host::ImplementationID kCheckedOutAdornment = 0x2CB5;
constexpr uint32_t kDrawOrder = 1;
constexpr uint32_t kDrawOrderMask = 0x3FFF;

// The current state is read first, so a repeated pass neither adds the adornment twice nor removes
// one that is not there.
void ShowCheckedOut(const KivraPageItem& item, bool checkedOut)
{
    auto* doc = dynamic_cast<host::Document*>(item.GetDatabase());
    if (doc == nullptr || !doc->Contains(item.GetUID()))
        return;
    const bool shown = host::Adornments::Has(*doc, item.GetUID(), kCheckedOutAdornment, kDrawOrderMask);
    if (checkedOut && !shown)
        host::Adornments::Add(*doc, item.GetUID(), kCheckedOutAdornment, kDrawOrder);
    else if (!checkedOut && shown)
        host::Adornments::Remove(*doc, item.GetUID(), kCheckedOutAdornment, kDrawOrder);
}

// The document's texts: its stories with the texts of their table cells and footnotes.
std::vector<host::UIDRef> AllTexts(const KivraDocument& document)
{
    host::UIDList list;
    document.CollectStories(list);
    std::vector<host::UIDRef> texts;
    for (host::UID uid : list.uids)
        texts.push_back({list.database, uid});
    return texts;
}

// The mapped EI ids of the boxes; a box without EI adds 0.
std::set<int32_t> EIsOfBoxes(const KivraDocument& document, const std::vector<KivraPageItem>& boxes)
{
    std::set<int32_t> ids;
    for (const KivraPageItem& box : boxes)
        ids.insert(document.EIIdFromLinkedId(box.GetStoredEIId()));
    return ids;
}
} // namespace

// Two walks with different reach: locks and check-out marks go on the outer boxes, a group as a
// whole, while the content mark goes on the boxes inside groups too. An EI with flag A set and
// flag B clear ends up unlocked, adorned and content-marked.
void KivraBoxPasses::ApplyEILocks()
{
    std::vector<KivraPageItem> items;
    document_.GetPageItems(items, kivra_boxes::kOuter);
    document_.GetPageItems(items, kivra_boxes::kOuterOfMasters);
    for (KivraPageItem& item : items)
    {
        const int32_t eiId = document_.EIIdFromLinkedId(item.GetStoredEIId());
        // A box without EI keeps the lock and adornment it has; the second walk, by contrast,
        // clears its content mark.
        if (eiId == 0)
            continue;
        const bool layout = document_.IsEIFlagA(eiId);
        item.SetLocked(!layout);
        ShowCheckedOut(item, layout);
    }

    // Collecting appends, so the outer boxes must go before the wider set is gathered.
    items.clear();
    document_.GetPageItems(items, kivra_boxes::kAll);
    document_.GetPageItems(items, kivra_boxes::kAllOfMasters);
    for (KivraPageItem& item : items)
    {
        const int32_t eiId = document_.EIIdFromLinkedId(item.GetStoredEIId());
        item.SetContentFlag(eiId != 0 && !document_.IsEIFlagB(eiId));
    }
}

void KivraBoxPasses::UnlockAllItems()
{
    std::vector<KivraPageItem> items;
    document_.GetPageItems(items, kivra_boxes::kAll);
    document_.GetPageItems(items, kivra_boxes::kAllOfMasters);
    for (KivraPageItem& item : items)
    {
        item.SetLocked(false);
        item.SetContentFlag(false);
    }
}

// Works in two steps: the reset clears what the entries know about the layout, then the walk over
// the page boxes fills it in again. A box of EI type 1 belongs to its page and follows that page's
// EI; a box of another type keeps its EI and helps decide the page of its entry.
void KivraBoxPasses::ReindexEIs()
{
    if (document_.GetRecord() == nullptr)
        return;
    document_.GetRecord()->ResetForReindex();
    std::vector<KivraPageItem> items;
    document_.GetPageItems(items, kivra_boxes::kAll);
    // EI id -> the smallest page number holding one of its boxes.
    std::map<int32_t, int> firstPage;
    for (const KivraPageItem& item : items)
    {
        NorlaVrellItemData data(item);
        const int32_t stored = data.GetEIId();
        const int32_t eiId = document_.EIIdFromLinkedId(stored);
        KivraPage page;
        // The page comes from the first frame of the thread, so later frames count for the page
        // where the text starts.
        const bool onPage = KivraPageItem(VrellPageItem::FromFirstFrameOfThread(item)).GetPage(&page);
        // Kept as stored, not mapped, because SetEIId below writes the stored form.
        const int32_t pageEI = onPage ? page.GetStoredEIId() : 0;

        if (eiId == 0)
        {
            // An inline box without EI stays without one, as does a box that is on no page.
            if (onPage && !item.IsInline())
            {
                data.SetEIType(1);
                data.SetEIId(pageEI);
            }
        }
        else if (NorlaDocEiInfo* entry = document_.GetRecord()->FindEI(eiId))
        {
            NorlaDocEiInfo changed = *entry;
            changed.InLayout = true;
            if (data.GetEIType() == 1)
            {
                // A page's own box that was moved takes the EI of the page it is on now; off any
                // page it keeps its id.
                data.SetEIId(onPage ? pageEI : stored);
                data.SetEIType(1);
            }
            else if (const int number = onPage ? page.GetPageNumber() : 0; number != 0)
            {
                const auto seen = firstPage.find(eiId);
                // The lowest page wins whatever the order of the boxes: with boxes on pages 5, 3
                // and 4, the first sets 5, the second replaces it with 3 and the third changes
                // nothing. A box without a page number does not get here.
                if (seen == firstPage.end() || number <= seen->second)
                {
                    firstPage[eiId] = number;
                    changed.PageId = page.GetPageId();
                }
            }
            document_.GetRecord()->PutEI(changed);
        }
        else if (data.GetEIType() == 1 && !item.IsInline())
        {
            // The box's EI has no entry in the record. Being the page's own, the box still follows
            // its page; a box of another type keeps the unknown id.
            data.SetEIId(onPage ? pageEI : stored);
        }

        // Only a missing id is filled in, so box ids already given stay the same from one reindex
        // to the next.
        if (data.GetBoxId() == 0)
            data.SetBoxId(document_.NextBoxId());
    }
}

// Boxes in table cells and on master spreads are included; without a record the id stamped is 0.
void KivraBoxPasses::StampDocIdOnItems()
{
    std::vector<KivraPageItem> items;
    document_.GetPageItems(items, kivra_boxes::kAllWithCells);
    document_.GetPageItems(items, kivra_boxes::kAllWithCellsOfMasters);
    const int32_t docId = document_.GetDocId();
    for (KivraPageItem& item : items)
        item.SetDocumentId(docId);
}

// Goes through boxes, then tags, then entries. A matching box whose page is not found or has no EI
// is left as it is, while the tags and entries go regardless.
void KivraBoxPasses::DetachEIs(const std::set<int32_t>& eiIds)
{
    std::vector<KivraPageItem> items;
    document_.GetPageItems(items, kivra_boxes::kAll);
    for (const KivraPageItem& item : items)
    {
        if (!eiIds.contains(document_.EIIdFromLinkedId(item.GetStoredEIId())))
            continue;
        KivraPage page;
        if (!KivraPageItem(VrellPageItem::FromFirstFrameOfThread(item)).GetPage(&page))
            continue;
        const int32_t pageEI = page.GetStoredEIId();
        if (pageEI == 0)
            continue;
        NorlaVrellItemData data(item);
        // From here the box reads as the page's own, so the tag, preview and snapshot data it had
        // under the old EI is emptied with the change.
        data.SetEIType(1);
        data.SetEIId(pageEI);
        data.SetTagObjectType(0);
        data.SetTagObjectId(0);
        data.SetTagIndex(0);
        data.SetTagName({});
        data.SetPreviewName({});
        data.SetHasPreview(false);
        data.SetSnapshotHash({});
    }

    if (const host::Document* doc = document_.Doc())
        for (host::UID story : host::TextStories::GetStories(*doc))
        {
            CNorlaKivraTagIterator tags(VrellTextRange({document_.GetDatabase(), story}, 0,
                                                       host::TextStories::GetLength(*doc, story) - 1));
            while (tags.Next())
                if (tags.GetTagObjectType() == kObjectKindEI && eiIds.contains(tags.GetTagObjectId()))
                    tags.RemoveTag();
        }

    for (int32_t eiId : eiIds)
        document_.RemoveEI(eiId);
}

// The question covers the ids of the record and those found only on boxes, masters included, so an
// EI whose entry is already gone is still asked about.
void KivraBoxPasses::CheckDeletedEIs()
{
    std::set<int32_t> eiIds;
    document_.GetAllEIIds(eiIds);
    std::vector<KivraPageItem> items;
    document_.GetPageItems(items, kivra_boxes::kAll);
    document_.GetPageItems(items, kivra_boxes::kAllOfMasters);
    eiIds.merge(EIsOfBoxes(document_, items));
    // Boxes without EI put 0 into the set, and it must not be sent as an object id.
    eiIds.erase(0);

    // A failed call gives no value, an answer without deletions an empty set; neither detaches
    // anything.
    if (const auto deleted = AskDeletedEIs(eiIds); deleted && !deleted->empty())
        DetachEIs(*deleted);
    // Runs after the detaching, so the points of an EI that just lost its last box go in the same
    // call.
    RemoveOrphanInsPoints();
}

std::optional<std::set<int32_t>> KivraBoxPasses::AskDeletedEIs(const std::set<int32_t>& eiIds)
{
    SCCheckDeletedObjects command;
    for (int32_t eiId : eiIds)
    {
        SDObject object;
        object.Set(SDObject::ObjectId, eiId);
        object.Set(SDObject::ObjectKind, kObjectKindEI);
        command.Append(SCCheckDeletedObjects::Objects, object);
    }
    TarvoServerCall call;
    if (!call.Perform(command, nullptr, true))
        return std::nullopt;
    std::set<int32_t> deleted;
    for (int i = 0; i < command.Count(SCCheckDeletedObjects::Deleted); ++i)
        if (SDObject object; command.GetElement(SCCheckDeletedObjects::Deleted, i, object))
            deleted.insert(object.Get(SDObject::ObjectId));
    return deleted;
}

// The boxes of the page spreads decide which EIs count as placed; master spreads are not looked
// at.
void KivraBoxPasses::RemoveOrphanInsPoints()
{
    std::vector<KivraPageItem> items;
    document_.GetPageItems(items, kivra_boxes::kAll);
    const std::set<int32_t> placed = EIsOfBoxes(document_, items);
    for (const host::UIDRef& text : AllTexts(document_))
    {
        TarvoInsPointIterator points(VrellTextRange::WholeText(text));
        while (points.Next(false))
            if (!placed.contains(points.GetEIId()))
                points.DeleteCurrent();
    }
}

// Compares stored ids without mapping them: the boxes tied to each selected one are gathered, and
// those with the same stored id lose it, while tied boxes of another EI are left alone. The result
// tells that something was selected, not that a box changed.
bool KivraBoxPasses::RemoveSelectionFromEI(bool expandToAnchoredItems)
{
    std::vector<KivraPageItem> selected;
    document_.GetSelectedPageItems(selected, true, false);
    for (const KivraPageItem& item : selected)
    {
        const int32_t eiId = item.GetStoredEIId();
        std::vector<KivraPageItem> tied;
        KivraItemUtils::GroupItemsByFrameChain({item}, tied, expandToAnchoredItems);
        const std::vector<KivraPageItem> changed =
            KivraItemUtils::ClearEIOfItems(tied, [eiId](int32_t stored) { return stored == eiId; });
        KivraItemUtils::RefreshItems(changed);
    }
    return !selected.empty();
}

// Goes from frames to stories, so a story is reached through a text frame on a page spread. Points
// whose id is not in the map keep it.
void KivraBoxPasses::RenumberInsPoints(const host::UIDRef& document, const std::map<int32_t, int32_t>& eiIds)
{
    const KivraDocument kivra(document.database, document.uid);
    std::vector<KivraPageItem> items;
    kivra.GetPageItems(items, kivra_boxes::kAll);
    // Each story once: a frame of a longer thread must not move its points again, or a map whose
    // new ids are also old ones (5 -> 7, 7 -> 9) would carry them along the chain.
    std::set<host::UID> walked;
    for (const KivraPageItem& item : items)
    {
        const host::UIDRef story =
            item.IsTextFrame() ? GetStoryOfFrame(item.GetUIDRef()) : VrellObject::gNull;
        if (story.IsNull() || !walked.insert(story.uid).second)
            continue;
        TarvoInsPointIterator points(VrellTextRange::WholeText(story));
        while (points.Next(false))
            if (const auto mapped = eiIds.find(points.GetEIId()); mapped != eiIds.end())
                points.SetEIId(mapped->second);
    }
}
