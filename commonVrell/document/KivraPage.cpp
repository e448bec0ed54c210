/*
 * Gives access to a page's server data (page id, stored EI id, order) and applies a server layout
 * to the page's contents. The data accessors build a NorlaVrellPageData anew on each call, and the
 * current EI id is resolved through the page's document. Template boxes, tag texts and adverts are
 * applied by separate methods, which scan the page for the items they work on. Pasting runs with
 * the session's document state switched off. The mark setters do nothing when the page offers no
 * marks interface.
 */
#include "commonVrell/document/KivraPage.h"

#include "commonVrell/document/KivraDocument.h"
#include "commonVrell/document/KivraDocumentStateOff.h"
#include "commonVrell/document/NorlaVrellPageData.h"

#include "host/kernel/ObjectInterfaces.h"
#include "session/api/ITarvoPageMarks.h"
#include "session/api/SessionInterfaceIDs.h"
#include "soap/records/DocumentRecords.h"
#include "soap/session/TarvoLoginData.h"

#include <fmt/format.h>
#include <fmt/xchar.h>

#include <map>

namespace
{
std::unique_ptr<ITarvoPageMarks> PageMarks(const KivraPage& page)
{
    return host::QueryObjectInterface<ITarvoPageMarks>(page.GetUIDRef(), tarvo::session::kPageMarksIID);
}
} // namespace

KivraPage::~KivraPage() = default;

// The first open, writable document of the kind that has the page wins. If none has it, this page
// stays default-constructed and document keeps what it was, so callers should test IsValid.
KivraPage::KivraPage(int32_t pageId, int32_t kind, KivraDocument& document)
{
    std::vector<KivraDocument> documents;
    KivraDocument::GetOpenDocumentsOfKind(kind, documents);
    for (const KivraDocument& candidate : documents)
    {
        if (candidate.IsReadOnly())
            continue;
        if (const KivraPage page = candidate.GetPageByServerId(pageId); page.IsValid())
        {
            *this = page;
            document = candidate;
            return;
        }
    }
}

KivraDocument KivraPage::GetDocument() const
{
    const host::UIDRef document = GetDocumentRef();
    return KivraDocument(document.database, document.uid);
}

int32_t KivraPage::GetPageId() const
{
    return NorlaVrellPageData(*this).GetPageId();
}

int32_t KivraPage::GetStoredEIId() const
{
    return NorlaVrellPageData(*this).GetEIId();
}

int32_t KivraPage::GetEIId() const
{
    const int32_t stored = GetStoredEIId();
    return stored == 0 ? 0 : GetDocument().EIIdFromLinkedId(stored);
}

int32_t KivraPage::GetOrder() const
{
    return NorlaVrellPageData(*this).GetOrder();
}

void KivraPage::SetOrder(int32_t value)
{
    NorlaVrellPageData(*this).SetOrder(value);
}

void KivraPage::ClearPageData()
{
    NorlaVrellPageData(*this).Clear();
}

void KivraPage::GetPageItems(std::vector<KivraPageItem>& items, bool descend, bool texts, bool groups,
                             bool cells) const
{
    host::UIDList list;
    VrellPage::GetPageItems(list, descend, texts, groups, cells);
    for (host::UID uid : list.uids)
        if (const KivraPageItem item(list.database, uid); !item.IsSkipped())
            items.push_back(item);
}

bool KivraPage::CopyItemsFrom(const std::vector<KivraPageItem>& frames, const KivraPage& source,
                              std::vector<KivraPageItem>* made) const
{
    const std::vector<VrellPageItem> items(frames.begin(), frames.end());
    PMPoint origin;
    std::vector<std::wstring> names;
    std::vector<int> indices;
    std::vector<bool> flags;
    // The origin, names, indices and flags filled here go unchanged to the paste below. On failure
    // this page has not been touched.
    if (!source.CopyItemsWithLayers(items, origin, names, indices, flags))
        return false;
    KivraDocumentStateOff stateOff(GetDocumentRef());
    host::UIDList pasted;
    PasteItemsWithLayers(pasted, names, indices, flags, origin);
    if (made != nullptr)
        for (host::UID uid : pasted.uids)
            made->emplace_back(pasted.database, uid);
    return true;
}

void KivraPage::ApplyTemplateBoxes(const KivraPage& model) const
{
    // Covers the deletion as well as the paste. CopyItemsFrom nests a switch of its own, which
    // finds the state already off and leaves it off, so the old state returns only when this
    // method ends.
    KivraDocumentStateOff stateOff(GetDocumentRef());
    const auto templateBoxes = [](const KivraPage& page)
    {
        std::vector<KivraPageItem> items, boxes;
        page.GetPageItems(items, kivra_boxes::kPageOuter);
        for (const KivraPageItem& item : items)
            if (item.IsTemplate())
                boxes.push_back(item);
        return boxes;
    };
    KivraDocument document = GetDocument();
    // The old boxes are collected and deleted before the copy, since a scan after the paste could
    // not tell old from new. A model without template boxes therefore just clears those of this
    // page.
    const auto old = templateBoxes(*this);
    document.DeletePageItems(std::vector<VrellPageItem>(old.begin(), old.end()));
    const auto boxes = templateBoxes(model);
    if (boxes.empty())
        return;
    std::vector<KivraPageItem> made;
    CopyItemsFrom(boxes, model, &made);
    // Only the copies on this page get new box ids; the model's boxes keep theirs.
    for (KivraPageItem& item : made)
        item.AssignNewBoxId();
}

void KivraPage::ReplaceTags(const SDApplyDocPage& layout) const
{
    std::map<std::wstring, std::wstring> texts;
    // A tag that occurs twice keeps its last replacement; entries that cannot be read are passed
    // over.
    for (int i = 0; i < layout.Count(SDApplyDocPage::Tags); ++i)
        if (SDReplaceTag tag; layout.GetElement(SDApplyDocPage::Tags, i, tag))
            texts[tag.Get(SDReplaceTag::Tag)] = tag.Get(SDReplaceTag::Replacement);
    std::vector<KivraPageItem> items;
    GetPageItems(items, kivra_boxes::kPageFrames);
    for (KivraPageItem& item : items)
        if (item.GetReplaceTags())
            item.ReplaceTexts(texts);
}

void KivraPage::PlaceAdverts(const SDApplyDocPage& layout) const
{
    const int columns = layout.Get(SDApplyDocPage::ModuleColumns);
    const int rows = layout.Get(SDApplyDocPage::ModuleRows);
    const int count = layout.Count(SDApplyDocPage::Adverts);
    // Without a grid the modules have no size: nothing is placed, nothing already there is touched
    // (the import warns of it before it calls).
    if (count > 0 && (columns <= 0 || rows <= 0))
        return;
    double width = 0.0, height = 0.0;
    GetMarginAreaSize(width, height);
    // 72 points and 25400 micrometres both make an inch, so a gutter of 5000 becomes about 14.17
    // points.
    constexpr double kPointsPerMicrometre = 72.0 / 25400.0;
    const double columnGutter = layout.Get(SDApplyDocPage::ColumnGutter) * kPointsPerMicrometre;
    const double rowGutter = layout.Get(SDApplyDocPage::RowGutter) * kPointsPerMicrometre;

    // Advert frames already on the page, by advert id. Frames are taken out as the layout names
    // them, so what remains at the end is no longer wanted. If two frames carry the same id, the
    // one scanned later is kept here.
    std::map<int32_t, KivraPageItem> placed;
    std::vector<KivraPageItem> items;
    GetPageItems(items, kivra_boxes::kPageAll);
    for (const KivraPageItem& item : items)
        if (item.GetItemKind() == 1)
            placed.insert_or_assign(item.GetItemId(), item);

    if (count > 0)
    {
        // A pitch is one module plus one gutter. Width 500 with 5 columns and a gutter of 10 gives
        // modules of 92 and a pitch of 102; an advert at column 2 that is 2 columns wide starts at
        // 204 and is 194 wide, two modules and the gutter between them.
        const double pitchX = (width - (columns - 1) * columnGutter) / columns + columnGutter;
        const double pitchY = (height - (rows - 1) * rowGutter) / rows + rowGutter;
        for (int i = 0; i < count; ++i)
        {
            SDDocPageAd advert;
            if (!layout.GetElement(SDApplyDocPage::Adverts, i, advert))
                continue;
            const int32_t id = advert.Get(SDDocPageAd::AdvertId);
            const double x = advert.Get(SDDocPageAd::Column) * pitchX;
            const double y = advert.Get(SDDocPageAd::Row) * pitchY;
            const double w = advert.Get(SDDocPageAd::WidthColumns) * pitchX - columnGutter;
            const double h = advert.Get(SDDocPageAd::HeightRows) * pitchY - rowGutter;
            if (const auto found = placed.find(id); found != placed.end())
            {
                // Copied before the erase, which destroys the map's entry.
                KivraPageItem frame = found->second;
                placed.erase(found);
                SetFramePlacement(frame, true, x, y, w, h);
                frame.SetRelativeVirtualPath(advert.Get(SDDocPageAd::RelativePath));
                frame.SetVirtualPathId(advert.Get(SDDocPageAd::VirtualPathId));
                frame.PlaceVirtualPathFile(false);
                continue;
            }
            KivraPageItem frame(CreateFrame(true, x, y, w, h));
            if (!frame.IsValid())
                continue;
            // Kind 1 and the id are what the scan above looks for, so the next run finds this
            // frame and reuses it.
            frame.SetItemKind(1);
            frame.SetItemId(id);
            frame.SetRelativeVirtualPath(advert.Get(SDDocPageAd::RelativePath));
            frame.SetVirtualPathId(advert.Get(SDDocPageAd::VirtualPathId));
            frame.PlaceVirtualPathFile(false);
            // Called for new frames only; a reused frame is not recoloured here.
            frame.ApplyColourSwatch(
                static_cast<uint32_t>(TarvoLoginData::Instance().GetAdvertFrameSetting()));
        }
    }

    std::vector<VrellPageItem> gone;
    // A layout with no adverts has taken nothing out, so the frames gathered in placed all go,
    // even when the layout has no grid.
    for (const auto& [id, frame] : placed)
        gone.push_back(frame);
    GetDocument().DeletePageItems(gone);
}

void KivraPage::SetTemplateMarkA(bool value) const
{
    if (auto marks = PageMarks(*this))
        marks->SetTemplateMarkA(value);
}

void KivraPage::SetTemplateMarkB(bool value) const
{
    if (auto marks = PageMarks(*this))
        marks->SetTemplateMarkB(value);
}

void KivraPage::SetAdvertsMark(bool value) const
{
    if (auto marks = PageMarks(*this))
        marks->SetAdvertsMark(value);
}

std::wstring KivraPage::DumpText() const
{
    // The first EI line shows the current id and the second the stored one: for an EI renumbered
    // from 12 to 40 whose linked id is still 12, they read 40 and 12.
    const NorlaVrellPageData d(*this);
    return fmt::format(L"Page\nNumber: {:d}\n", GetPageNumber()) + fmt::format(L"ID: {:d}\n", d.GetPageId()) +
           fmt::format(L"ID EI: {:d}\n", GetEIId()) + fmt::format(L"ID Extra EI: {:d}\n", d.GetEIId()) +
           fmt::format(L"Orden: {:d}\n\n", d.GetOrder());
}
