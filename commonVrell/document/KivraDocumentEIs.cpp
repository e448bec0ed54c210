// The information entities (EIs) of a server document: the entries of its record
// (KivraEITable), the passes that bring the boxes into line with them (KivraBoxPasses), and the
// queries of the EIs' boxes.

#include "commonVrell/document/KivraDocument.h"

#include "commonVrell/document/KivraBoxPasses.h"
#include "commonVrell/document/KivraEITable.h"
#include "session/api/KivraDocRecord.h"

#include <algorithm>
#include <cmath>

namespace
{
// Halves round away from zero, so 1234.5 becomes 1235, where a plain cast would cut it to 1234.
int32_t Rounded(double value)
{
    return static_cast<int32_t>(std::lround(value));
}
} // namespace

// The table is made anew from the current record_ on each call, so the forwarders below keep
// working after ResetRecord has bound another record. A caller that holds on to a returned table
// does not get that.
KivraEITable KivraDocument::EITable() const
{
    return KivraEITable(record_);
}

// flagB stands before flagA here, and both are plain bools, so swapped arguments compile without a
// warning.
void KivraDocument::SetEIInfo(int32_t eiId, int32_t linkedId, int32_t pageId, bool flagB, bool flagA)
{
    EITable().SetInfo(eiId, linkedId, pageId, flagB, flagA);
}

void KivraDocument::SetEILinkedId(int32_t eiId, int32_t linkedId)
{
    EITable().SetLinkedId(eiId, linkedId);
}

// The A flags are the layout side of an entry and the B flags the content side; IsEIFlagA and
// IsEIFlagB read them back in the same split.
void KivraDocument::SetEIFlagsA(int32_t eiId, bool firstFlag, bool flagA)
{
    EITable().SetLayoutFlags(eiId, firstFlag, flagA);
}

void KivraDocument::SetEIFlagsB(int32_t eiId, bool firstFlag, bool flagB)
{
    EITable().SetContentFlags(eiId, firstFlag, flagB);
}

void KivraDocument::SetEIKind(int32_t eiId, int32_t kind)
{
    EITable().SetKind(eiId, kind);
}

void KivraDocument::SetEIName(int32_t eiId, const std::wstring& name)
{
    EITable().SetName(eiId, name);
}

void KivraDocument::RemoveEI(int32_t eiId)
{
    EITable().Remove(eiId);
}

void KivraDocument::ClearEIs()
{
    EITable().Clear();
}

bool KivraDocument::IsEIFlagA(int32_t eiId) const
{
    return EITable().IsLayoutCheckedOut(eiId);
}

bool KivraDocument::IsEIFlagB(int32_t eiId) const
{
    return EITable().IsContentCheckedOut(eiId);
}

// Either side is enough: an EI with only its content checked out counts as well.
bool KivraDocument::IsEICheckedOut(int32_t eiId) const
{
    return IsEIFlagA(eiId) || IsEIFlagB(eiId);
}

int32_t KivraDocument::GetEIKind(int32_t eiId) const
{
    return EITable().Kind(eiId);
}

int32_t KivraDocument::GetEIPageId(int32_t eiId) const
{
    return EITable().PageId(eiId);
}

bool KivraDocument::IsEIInLayout(int32_t eiId) const
{
    return EITable().IsInLayout(eiId);
}

int KivraDocument::CountCheckedOutEIs() const
{
    return EITable().CountCheckedOut();
}

// Takes the layout side alone, while GetEditedEIIds takes the content side. An EI that
// IsEICheckedOut accepts may therefore be in just one of the two sets.
void KivraDocument::GetCheckedOutEIIds(std::set<int32_t>& ids) const
{
    EITable().CollectLayoutCheckedOut(ids);
}

void KivraDocument::GetEditedEIIds(std::set<int32_t>& ids) const
{
    EITable().CollectContentCheckedOut(ids);
}

void KivraDocument::GetAllEIIds(std::set<int32_t>& ids) const
{
    EITable().CollectAll(ids);
}

void KivraDocument::GetEIIdsOnPages(const std::set<int32_t>& pageIds, std::set<int32_t>& ids,
                                    bool checkedOutOnly) const
{
    EITable().CollectOnPages(pageIds, ids, checkedOutOnly);
}

int32_t KivraDocument::EIIdFromLinkedId(int32_t linkedId) const
{
    return EITable().EIIdFromLinkedId(linkedId);
}

int32_t KivraDocument::LinkedIdFromEIId(int32_t eiId) const
{
    return EITable().LinkedIdFromEIId(eiId);
}

// The first writable open document of the kind with an entry for the EI decides. With an entry 40
// -> 900 the result for 40 is 900; without any entry it is 40 itself, so the result does not tell
// a caller whether an entry was found.
int32_t KivraDocument::FindEILinkedId(int32_t eiId, int32_t kind)
{
    std::vector<KivraDocument> documents;
    GetOpenDocumentsOfKind(kind, documents);
    for (const KivraDocument& document : documents)
    {
        // Kind 0 also brings in documents without a record, hence the null test. Read-only copies
        // are passed over even when they have an entry.
        if (document.record_ == nullptr || document.record_->IsReadOnly())
            continue;
        if (const NorlaDocEiInfo* entry = document.record_->FindEI(eiId))
            return entry->LinkedId;
    }
    return eiId;
}

// The argument is ignored; both values run the same pass.
void KivraDocument::ApplyEILocks(bool)
{
    KivraBoxPasses(*this).ApplyEILocks();
}

void KivraDocument::UnlockAllItems()
{
    KivraBoxPasses(*this).UnlockAllItems();
}

void KivraDocument::ReindexEIs()
{
    KivraBoxPasses(*this).ReindexEIs();
}

void KivraDocument::StampDocIdOnItems()
{
    KivraBoxPasses(*this).StampDocIdOnItems();
}

void KivraDocument::DetachEIs(const std::set<int32_t>& eiIds)
{
    KivraBoxPasses(*this).DetachEIs(eiIds);
}

void KivraDocument::CheckDeletedEIs()
{
    KivraBoxPasses(*this).CheckDeletedEIs();
}

void KivraDocument::RemoveOrphanInsPoints()
{
    KivraBoxPasses(*this).RemoveOrphanInsPoints();
}

bool KivraDocument::RemoveSelectionFromEI(bool expandToAnchoredItems)
{
    return KivraBoxPasses(*this).RemoveSelectionFromEI(expandToAnchoredItems);
}

void KivraDocument::RenumberInsPoints(const host::UIDRef& document, const std::map<int32_t, int32_t>& eiIds)
{
    KivraBoxPasses::RenumberInsPoints(document, eiIds);
}

// Filters the full list of boxes, without masters and table cells, and appends the matches; what
// the caller already has in items stays.
void KivraDocument::GetPageItemsOfEIs(const std::set<int32_t>& eiIds, std::vector<KivraPageItem>& items,
                                      bool descend, bool texts) const
{
    std::vector<KivraPageItem> all;
    GetPageItems(all, descend, false, texts, false);
    // A box stores the linked id, so it is translated to the EI id before the lookup; the caller's
    // set holds EI ids.
    for (const KivraPageItem& item : all)
        if (eiIds.contains(EIIdFromLinkedId(item.GetStoredEIId())))
            items.push_back(item);
}

// Gives one rectangle per page, the union of the EI's boxes there, and appends it to rects. On a
// page 200 wide, boxes from 20 to 60 and from 50 to 120 give left 1000 and width 5000.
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
        // An entry comes into being together with its first box, so front() below has a box to
        // return.
        PageBoxes& entry = byPage[page.GetPageId()];
        page.GetSize(entry.width, entry.height);
        entry.boxes.push_back(box);
    }

    // Kept as an index because push_back may reallocate and would invalidate an iterator.
    const std::size_t before = rects.size();
    for (const auto& [pageId, entry] : byPage)
    {
        double x = 0, y = 0, w = 0, h = 0;
        // A zero page size would be a divisor further down. The first box also supplies the
        // starting edges: starting from 0 instead would stretch every union to the page's corner.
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
            // The highest position of the boxes stands for the whole rectangle; a page where no
            // box reports one yields no rectangle.
            if (int count = 0; box.GetZOrder(count))
            {
                stacked = true;
                stacking = std::max(stacking, count);
            }
        }
        if (!stacked)
            continue;
        // The width is rounded from the unrounded edges, so left plus width can miss the rounded
        // right edge by one: on a page 3 wide, edges 1 and 2 give 3333 + 3333, while the right
        // edge alone would be 6667.
        rects.push_back({eiId, pageId, Rounded(left / entry.width * 10000),
                         Rounded(top / entry.height * 10000), Rounded((right - left) / entry.width * 10000),
                         Rounded((bottom - top) / entry.height * 10000), stacking});
    }
    // Only the rectangles added by this call are sorted, lowest stacking first. Equal values keep
    // the ascending page id order of the map.
    std::stable_sort(rects.begin() + static_cast<std::ptrdiff_t>(before), rects.end(),
                     [](const KivraEIPageRect& a, const KivraEIPageRect& b)
                     { return a.stacking < b.stacking; });
    return rects.size() > before;
}
