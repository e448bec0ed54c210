// The information entities (EIs) of a server document: their entries in the document record,
// the mapping between the ids the layout stores and the EIs' current ids, and the passes that
// bring the boxes into line with the entries.

#include "commonVrell/document/KivraDocument.h"

#include "commonVrell/handles/CNorlaKivraTagIterator.h"
#include "commonVrell/document/KivraItemUtils.h"
#include "commonVrell/document/NorlaVrellItemData.h"
#include "commonVrell/handles/TarvoInsPointIterator.h"
#include "commonVrell/handles/VrellDocumentUtils.h"

#include "host/text/Adornments.h"
#include "soap/records/AssetRecords.h"
#include "session/api/KivraDocRecord.h"
#include "soap/Commands/SCCheckDeletedObjects.h"
#include "soap/access/TarvoServerCall.h"
#include "host/text/TextStories.h"

#include "soap/records/TarvoObjectKind.h"

#include <algorithm>
#include <cmath>

namespace
{
// The adornment that marks a box checked out for layout.
constexpr host::ImplementationID kCheckedOutAdornment = 0x2CB5;
constexpr uint32_t kDrawOrder = 1;
constexpr uint32_t kDrawOrderMask = 0x3FFF;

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

int32_t Rounded(double value)
{
    return static_cast<int32_t>(std::lround(value));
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

void KivraDocument::SetEIInfo(int32_t eiId, int32_t linkedId, int32_t pageId, bool flagB, bool flagA)
{
    if (record_ == nullptr)
        return;
    SetEILinkedId(eiId, linkedId);
    NorlaDocEiInfo entry = record_->HasEI(eiId) ? *record_->FindEI(eiId) : NorlaDocEiInfo(eiId);
    entry.PageId = pageId;
    entry.CheckedOutContent = flagB;
    entry.CheckedOutLayout = flagA;
    entry.LinkedId = linkedId;
    record_->PutEI(entry);
}

void KivraDocument::SetEILinkedId(int32_t eiId, int32_t linkedId)
{
    if (record_ == nullptr)
        return;
    if (const NorlaDocEiInfo* bound = record_->FindEIByLinkedId(linkedId))
    {
        if (bound->EIId == eiId)
            return;
        // The server renumbered the EI: its entry moves to the new id and keeps its boxes.
        NorlaDocEiInfo renumbered = *bound;
        const int32_t oldId = renumbered.EIId;
        renumbered.EIId = eiId;
        record_->PutEI(renumbered);
        record_->RemoveEI(oldId);
        return;
    }
    NorlaDocEiInfo entry = record_->HasEI(eiId) ? *record_->FindEI(eiId) : NorlaDocEiInfo(eiId);
    entry.LinkedId = linkedId;
    record_->PutEI(entry);
}

void KivraDocument::SetEIFlagsA(int32_t eiId, bool firstFlag, bool flagA)
{
    if (record_ == nullptr)
        return;
    NorlaDocEiInfo entry = record_->HasEI(eiId) ? *record_->FindEI(eiId) : NorlaDocEiInfo(eiId);
    entry.FirstFlag = firstFlag;
    entry.CheckedOutLayout = flagA;
    record_->PutEI(entry);
}

void KivraDocument::SetEIFlagsB(int32_t eiId, bool firstFlag, bool flagB)
{
    if (record_ == nullptr)
        return;
    NorlaDocEiInfo entry = record_->HasEI(eiId) ? *record_->FindEI(eiId) : NorlaDocEiInfo(eiId);
    entry.FirstFlag = firstFlag;
    entry.CheckedOutContent = flagB;
    record_->PutEI(entry);
}

void KivraDocument::SetEIKind(int32_t eiId, int32_t kind)
{
    if (record_ == nullptr)
        return;
    NorlaDocEiInfo entry = record_->HasEI(eiId) ? *record_->FindEI(eiId) : NorlaDocEiInfo(eiId);
    entry.EIKind = kind;
    record_->PutEI(entry);
}

void KivraDocument::SetEIName(int32_t eiId, const std::wstring& name)
{
    if (record_ == nullptr)
        return;
    NorlaDocEiInfo entry = record_->HasEI(eiId) ? *record_->FindEI(eiId) : NorlaDocEiInfo(eiId);
    entry.Name = name;
    record_->PutEI(entry);
}

void KivraDocument::RemoveEI(int32_t eiId)
{
    if (record_ != nullptr)
        record_->RemoveEI(eiId);
}

void KivraDocument::ClearEIs()
{
    if (record_ != nullptr)
        record_->ClearEIs();
}

bool KivraDocument::IsEIFlagA(int32_t eiId) const
{
    const NorlaDocEiInfo* entry = record_ == nullptr ? nullptr : record_->FindEI(eiId);
    return entry != nullptr && entry->CheckedOutLayout;
}

bool KivraDocument::IsEIFlagB(int32_t eiId) const
{
    const NorlaDocEiInfo* entry = record_ == nullptr ? nullptr : record_->FindEI(eiId);
    return entry != nullptr && entry->CheckedOutContent;
}

bool KivraDocument::IsEICheckedOut(int32_t eiId) const
{
    return IsEIFlagA(eiId) || IsEIFlagB(eiId);
}

int32_t KivraDocument::GetEIKind(int32_t eiId) const
{
    const NorlaDocEiInfo* entry = record_ == nullptr ? nullptr : record_->FindEI(eiId);
    return entry == nullptr ? 0 : entry->EIKind;
}

int32_t KivraDocument::GetEIPageId(int32_t eiId) const
{
    const NorlaDocEiInfo* entry = record_ == nullptr ? nullptr : record_->FindEI(eiId);
    return entry == nullptr ? 0 : entry->PageId;
}

bool KivraDocument::IsEIInLayout(int32_t eiId) const
{
    const NorlaDocEiInfo* entry = record_ == nullptr ? nullptr : record_->FindEI(eiId);
    return entry != nullptr && entry->InLayout;
}

int KivraDocument::CountCheckedOutEIs() const
{
    return record_ == nullptr ? 0 : record_->CountCheckedOutEIs();
}

void KivraDocument::GetCheckedOutEIIds(std::set<int32_t>& ids) const
{
    if (record_ != nullptr)
        record_->CollectLayoutCheckedOutEIIds(ids);
}

void KivraDocument::GetEditedEIIds(std::set<int32_t>& ids) const
{
    if (record_ != nullptr)
        record_->CollectContentCheckedOutEIIds(ids);
}

void KivraDocument::GetAllEIIds(std::set<int32_t>& ids) const
{
    if (record_ != nullptr)
        record_->CollectEIIds(ids);
}

void KivraDocument::GetEIIdsOnPages(const std::set<int32_t>& pageIds, std::set<int32_t>& ids,
                                    bool checkedOutOnly) const
{
    if (record_ != nullptr)
        record_->CollectEIIdsOfPages(pageIds, ids, checkedOutOnly);
}

int32_t KivraDocument::EIIdFromLinkedId(int32_t linkedId) const
{
    if (linkedId == 0 || record_ == nullptr)
        return linkedId;
    const NorlaDocEiInfo* entry = record_->FindEIByLinkedId(linkedId);
    return entry == nullptr ? linkedId : entry->EIId;
}

int32_t KivraDocument::LinkedIdFromEIId(int32_t eiId) const
{
    if (eiId == 0 || record_ == nullptr)
        return eiId;
    const NorlaDocEiInfo* entry = record_->FindEI(eiId);
    return entry == nullptr ? eiId : entry->LinkedId;
}

int32_t KivraDocument::FindEILinkedId(int32_t eiId, int32_t kind)
{
    std::vector<KivraDocument> documents;
    GetOpenDocumentsOfKind(kind, documents);
    for (const KivraDocument& document : documents)
    {
        if (document.record_ == nullptr || document.record_->IsReadOnly())
            continue;
        if (const NorlaDocEiInfo* entry = document.record_->FindEI(eiId))
            return entry->LinkedId;
    }
    return eiId;
}

void KivraDocument::ApplyEILocks(bool)
{
    std::vector<KivraPageItem> items;
    GetPageItems(items, false, false, true, false);
    GetPageItems(items, false, true, true, false);
    for (KivraPageItem& item : items)
    {
        const int32_t eiId = EIIdFromLinkedId(item.GetStoredEIId());
        if (eiId == 0)
            continue;
        const bool layout = IsEIFlagA(eiId);
        item.SetLocked(!layout);
        ShowCheckedOut(item, layout);
    }

    items.clear();
    GetPageItems(items, true, false, true, false);
    GetPageItems(items, true, true, true, false);
    for (KivraPageItem& item : items)
    {
        const int32_t eiId = EIIdFromLinkedId(item.GetStoredEIId());
        item.SetContentFlag(eiId != 0 && !IsEIFlagB(eiId));
    }
}

void KivraDocument::UnlockAllItems()
{
    std::vector<KivraPageItem> items;
    GetPageItems(items, true, false, true, false);
    GetPageItems(items, true, true, true, false);
    for (KivraPageItem& item : items)
    {
        item.SetLocked(false);
        item.SetContentFlag(false);
    }
}

void KivraDocument::ReindexEIs()
{
    if (record_ == nullptr)
        return;
    record_->ResetForReindex();
    std::vector<KivraPageItem> items;
    GetPageItems(items, true, false, true, false);
    // EI id -> the smallest page number holding one of its boxes.
    std::map<int32_t, int> firstPage;
    for (const KivraPageItem& item : items)
    {
        NorlaVrellItemData data(item);
        const int32_t stored = data.GetEIId();
        const int32_t eiId = EIIdFromLinkedId(stored);
        KivraPage page;
        const bool onPage = KivraPageItem(VrellPageItem::FromFirstFrameOfThread(item)).GetPage(&page);
        const int32_t pageEI = onPage ? page.GetStoredEIId() : 0;

        if (eiId == 0)
        {
            if (onPage && !item.IsInline())
            {
                data.SetEIType(1);
                data.SetEIId(pageEI);
            }
        }
        else if (NorlaDocEiInfo* entry = record_->FindEI(eiId))
        {
            NorlaDocEiInfo changed = *entry;
            changed.InLayout = true;
            if (data.GetEIType() == 1)
            {
                data.SetEIId(onPage ? pageEI : stored);
                data.SetEIType(1);
            }
            else if (const int number = onPage ? page.GetPageNumber() : 0; number != 0)
            {
                const auto seen = firstPage.find(eiId);
                if (seen == firstPage.end() || number <= seen->second)
                {
                    firstPage[eiId] = number;
                    changed.PageId = page.GetPageId();
                }
            }
            record_->PutEI(changed);
        }
        else if (data.GetEIType() == 1 && !item.IsInline())
        {
            data.SetEIId(onPage ? pageEI : stored);
        }

        if (data.GetBoxId() == 0)
            data.SetBoxId(NextBoxId());
    }
}

void KivraDocument::StampDocIdOnItems()
{
    std::vector<KivraPageItem> items;
    GetPageItems(items, true, false, true, true);
    GetPageItems(items, true, true, true, true);
    const int32_t docId = GetDocId();
    for (KivraPageItem& item : items)
        item.SetDocumentId(docId);
}

void KivraDocument::GetPageItemsOfEIs(const std::set<int32_t>& eiIds, std::vector<KivraPageItem>& items,
                                      bool descend, bool texts) const
{
    std::vector<KivraPageItem> all;
    GetPageItems(all, descend, false, texts, false);
    for (const KivraPageItem& item : all)
        if (eiIds.contains(EIIdFromLinkedId(item.GetStoredEIId())))
            items.push_back(item);
}

bool KivraDocument::GetEIPageRects(int32_t eiId, std::vector<KivraEIPageRect>& rects) const
{
    if (const int32_t kind = GetEIKind(eiId); kind == 1 || kind == 2)
        return false;
    std::vector<KivraPageItem> boxes;
    GetPageItemsOfEIs({eiId}, boxes, false, false);

    struct PageBoxes
    {
        double width = 0.0, height = 0.0;
        std::vector<KivraPageItem> boxes;
    };
    std::map<int32_t, PageBoxes> byPage;
    for (const KivraPageItem& box : boxes)
    {
        KivraPage page;
        if (!box.GetPage(&page))
            continue;
        PageBoxes& entry = byPage[page.GetPageId()];
        page.GetSize(entry.width, entry.height);
        entry.boxes.push_back(box);
    }

    const std::size_t before = rects.size();
    for (const auto& [pageId, entry] : byPage)
    {
        double x = 0, y = 0, w = 0, h = 0;
        if (entry.width == 0.0 || entry.height == 0.0 || !entry.boxes.front().GetBoundsOnPage(x, y, w, h))
            continue;
        double left = x, top = y, right = x + w, bottom = y + h;
        bool stacked = false;
        int stacking = 0;
        for (const KivraPageItem& box : entry.boxes)
        {
            if (box.GetBoundsOnPage(x, y, w, h))
            {
                left = std::min(left, x);
                top = std::min(top, y);
                right = std::max(right, x + w);
                bottom = std::max(bottom, y + h);
            }
            if (int count = 0; box.GetZOrder(count))
            {
                stacked = true;
                stacking = std::max(stacking, count);
            }
        }
        if (!stacked)
            continue;
        rects.push_back({eiId, pageId, Rounded(left / entry.width * 10000),
                         Rounded(top / entry.height * 10000), Rounded((right - left) / entry.width * 10000),
                         Rounded((bottom - top) / entry.height * 10000), stacking});
    }
    std::stable_sort(rects.begin() + static_cast<std::ptrdiff_t>(before), rects.end(),
                     [](const KivraEIPageRect& a, const KivraEIPageRect& b)
                     { return a.stacking < b.stacking; });
    return rects.size() > before;
}

void KivraDocument::DetachEIs(const std::set<int32_t>& eiIds)
{
    std::vector<KivraPageItem> items;
    GetPageItems(items, true, false, true, false);
    for (const KivraPageItem& item : items)
    {
        if (!eiIds.contains(EIIdFromLinkedId(item.GetStoredEIId())))
            continue;
        KivraPage page;
        if (!KivraPageItem(VrellPageItem::FromFirstFrameOfThread(item)).GetPage(&page))
            continue;
        const int32_t pageEI = page.GetStoredEIId();
        if (pageEI == 0)
            continue;
        NorlaVrellItemData data(item);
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

    if (const host::Document* doc = Doc())
        for (host::UID story : host::TextStories::GetStories(*doc))
        {
            CNorlaKivraTagIterator tags(
                VrellTextRange({database_, story}, 0, host::TextStories::GetLength(*doc, story) - 1));
            while (tags.Next())
                if (tags.GetTagObjectType() == kObjectKindEI && eiIds.contains(tags.GetTagObjectId()))
                    tags.RemoveTag();
        }

    for (int32_t eiId : eiIds)
        RemoveEI(eiId);
}

void KivraDocument::CheckDeletedEIs()
{
    std::set<int32_t> eiIds;
    GetAllEIIds(eiIds);
    std::vector<KivraPageItem> items;
    GetPageItems(items, true, false, true, false);
    GetPageItems(items, true, true, true, false);
    eiIds.merge(EIsOfBoxes(*this, items));
    eiIds.erase(0);

    SCCheckDeletedObjects command;
    for (int32_t eiId : eiIds)
    {
        SDObject object;
        object.Set(SDObject::ObjectId, eiId);
        object.Set(SDObject::ObjectKind, kObjectKindEI);
        command.Append(SCCheckDeletedObjects::Objects, object);
    }
    TarvoServerCall call;
    if (call.Perform(command, nullptr, true))
    {
        std::set<int32_t> deleted;
        for (int i = 0; i < command.Count(SCCheckDeletedObjects::Deleted); ++i)
            if (SDObject object; command.GetElement(SCCheckDeletedObjects::Deleted, i, object))
                deleted.insert(object.Get(SDObject::ObjectId));
        if (!deleted.empty())
            DetachEIs(deleted);
    }
    RemoveOrphanInsPoints();
}

void KivraDocument::RemoveOrphanInsPoints()
{
    std::vector<KivraPageItem> items;
    GetPageItems(items, true, false, true, false);
    const std::set<int32_t> placed = EIsOfBoxes(*this, items);
    for (const host::UIDRef& text : AllTexts(*this))
    {
        TarvoInsPointIterator points(VrellTextRange::WholeText(text));
        while (points.Next(false))
            if (!placed.contains(points.GetEIId()))
                points.DeleteCurrent();
    }
}

bool KivraDocument::RemoveSelectionFromEI(bool expandToAnchoredItems)
{
    std::vector<KivraPageItem> selected;
    GetSelectedPageItems(selected, true, false);
    for (const KivraPageItem& item : selected)
    {
        const int32_t eiId = item.GetStoredEIId();
        std::vector<KivraPageItem> tied, changed;
        KivraItemUtils::GroupItemsByFrameChain({item}, tied, expandToAnchoredItems);
        for (const KivraPageItem& box : tied)
        {
            NorlaVrellItemData data(box);
            if (data.GetEIId() != eiId)
                continue;
            data.SetEIId(0);
            data.SetEIType(0);
            data.SetPreviewName({});
            data.SetSnapshotHash({});
            changed.push_back(box);
        }
        KivraItemUtils::RefreshItems(changed);
    }
    return !selected.empty();
}

void KivraDocument::RenumberInsPoints(const host::UIDRef& document, const std::map<int32_t, int32_t>& eiIds)
{
    const KivraDocument kivra(document.database, document.uid);
    std::vector<KivraPageItem> items;
    kivra.GetPageItems(items, true, false, true, false);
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
