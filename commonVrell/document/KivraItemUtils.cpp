/*
 * Reads and changes the EI binding kept in the data records of page items, and answers questions
 * of selection, editing and naming around it. Binding and clearing write to each item's record,
 * while the common-EI queries read it back either mapped to the current id or as stored. The edit
 * check combines an item's record with the check-out flags of its document and, for a text frame,
 * asks the items anchored in its story. Selection and refresh rely on session interfaces that may
 * be absent, so each one is tested before use.
 */
#include "commonVrell/document/KivraItemUtils.h"

#include "commonVrell/document/KivraDocument.h"
#include "commonVrell/document/KivraPage.h"
#include "commonVrell/document/NorlaVrellItemData.h"
#include "commonVrell/handles/TarvoSessionInterfaces.h"
#include "commonVrell/handles/VrellHostGuards.h"
#include "commonVrell/handles/VrellItemCollections.h"
#include "commonVrell/handles/VrellItemHierarchy.h"

#include "host/text/TextStories.h"
#include "session/api/ITarvoSelectionItemsSuite.h"
#include "session/api/ITarvoSelectionSuite.h"
#include "session/api/ITarvoTagUtils.h"
#include "session/api/SessionInterfaceIDs.h"

#include <algorithm>

#include <fmt/xchar.h>

namespace KivraItemUtils
{
namespace
{
// The reader passed as eiOf decides between current and stored ids. The walk ends at the first box
// that differs: ids 0, 7, 7 give 7, and 7, 0, 9 give -1. When the ids agree, eiType comes from the
// last box with an EI; if no box has one it is not written, so the caller should set it
// beforehand.
template <class EIOf>
int32_t CommonEI(const host::UIDList& boxes, int32_t& eiType, EIOf eiOf)
{
    int32_t common = 0;
    for (host::UID uid : boxes.uids)
    {
        const KivraPageItem box(boxes.database, uid);
        const int32_t eiId = eiOf(box);
        if (eiId == 0)
            continue;
        if (common != 0 && eiId != common)
        {
            eiType = 0;
            return -1;
        }
        common = eiId;
        eiType = box.GetEIType();
    }
    return common;
}

// The item's own permission: boxes of no EI and its page's own boxes are free; others follow
// their EI's check-out flags in the document record.
bool OwnContentEditable(const KivraPageItem& item, bool alsoLayout)
{
    const NorlaVrellItemData data(item);
    const int32_t stored = data.GetEIId();
    if (data.GetEIType() == 1 || stored == 0)
        return true;
    const KivraDocument document = item.GetDocument();
    // Flag B is required in either case, flag A only when alsoLayout is set.
    return document.IsEIFlagB(stored) && (!alsoLayout || document.IsEIFlagA(stored));
}

void EraseFrom(std::vector<KivraPageItem>& queue, const KivraPageItem& item)
{
    // Removes equal entries in one go, so a box listed twice is walked once; an item that is not
    // in the queue changes nothing.
    std::erase(queue, item);
}
} // namespace

void SetEIOnItems(const host::UIDList& boxes, int, int32_t eiType, int32_t eiId)
{
    for (host::UID uid : boxes.uids)
    {
        NorlaVrellItemData data(KivraPageItem(boxes.database, uid));
        // The id is written as given, with no mapping between current and linked ids.
        data.SetEIType(eiType);
        data.SetEIId(eiId);
    }
}

int32_t GetCommonEIId(const host::UIDList& boxes, int32_t& eiType)
{
    return CommonEI(boxes, eiType, [](const KivraPageItem& box) { return box.GetEIId(); });
}

int32_t GetCommonStoredEIId(const host::UIDList& boxes, int32_t& eiType)
{
    return CommonEI(boxes, eiType, [](const KivraPageItem& box) { return box.GetStoredEIId(); });
}

void GetFirstPageInfo(const host::UIDList& boxes, int32_t& pageId, int32_t& eiId, std::wstring& pageName)
{
    pageId = 0;
    eiId = 0;
    pageName.clear();
    // The EI and the page are found independently: eiId comes from the first box that has one,
    // even if that box is on no page. Boxes on pages 5, 3 and 3 give the page of the second box,
    // since an equal number does not replace it. The found flag is needed because no page number
    // from 1 up would get below the starting 0.
    int lowest = 0;
    bool found = false;
    for (host::UID uid : boxes.uids)
    {
        const KivraPageItem box(boxes.database, uid);
        if (eiId == 0)
            eiId = box.GetEIId();
        KivraPage page;
        if (!box.GetPage(&page))
            continue;
        if (const int number = page.GetPageNumber(); !found || number < lowest)
        {
            found = true;
            lowest = number;
            pageId = page.GetPageId();
            pageName = page.GetPageName();
        }
    }
}

void GroupItemsByFrameChain(const std::vector<KivraPageItem>& items, std::vector<KivraPageItem>& grouped,
                            bool withAnchoredItems)
{
    std::vector<KivraPageItem> queue = items;
    // Threaded frames share a story, so its anchored items are taken at the first frame and not
    // again at the others.
    std::vector<host::UID> handledStories;
    const auto takeStory = [&](const KivraPageItem& frame)
    {
        const host::UIDRef story = GetStoryOfFrame(frame.GetUIDRef());
        if (story.IsNull() || std::ranges::find(handledStories, story.uid) != handledStories.end())
            return;
        handledStories.push_back(story.uid);
        if (!withAnchoredItems)
            return;
        host::UIDList anchored;
        CollectInlineItems(story, anchored, vrell_walk::kAnchoredFrames);
        for (host::UID uid : anchored.uids)
        {
            const KivraPageItem item(anchored.database, uid);
            grouped.push_back(item);
            EraseFrom(queue, item);
        }
    };

    // Each pass removes at least the front box, so the loop ends. With A and B in the list and A
    // threaded as A, C, the result is A, C, B.
    while (!queue.empty())
    {
        // A copy, because erasing from the queue would invalidate a reference to its front.
        const KivraPageItem box = queue.front();
        std::vector<KivraPageItem> thread;
        box.GetThreadedFrames(thread);
        if (thread.empty())
        {
            grouped.push_back(box);
            EraseFrom(queue, box);
            takeStory(box);
            continue;
        }
        for (const KivraPageItem& frame : thread)
        {
            grouped.push_back(frame);
            EraseFrom(queue, frame);
            takeStory(frame);
        }
        // A box that is not itself one of its thread's frames must not hold the walk up.
        EraseFrom(queue, box);
    }
}

void GetSelectedItems(host::UIDList& items)
{
    if (auto* suite = QuerySelectionSuite<ITarvoSelectionItemsSuite>(tarvo::session::kSelectionItemsSuiteIID))
        if (!suite->IsTextSelection())
            suite->GetSelectedItems(items);
    // A list that arrives already filled also ends here, so callers should pass an empty one.
    if (!items.empty())
        return;
    if (auto* suite = QuerySelectionSuite<ITarvoSelectionSuite>(tarvo::session::kSelectionSuiteIID))
        if (const host::UIDRef frame = suite->GetTextSelectionFrame(); !frame.IsNull())
            items = host::UIDList{frame.database, {frame.uid}};
}

host::UIDRef QuerySelectionTarget()
{
    // The items suite is asked only when this one is missing; a null target from this one is
    // returned as it is.
    if (auto* suite = QuerySelectionSuite<ITarvoSelectionSuite>(tarvo::session::kSelectionSuiteIID))
        return suite->GetCurrentTarget();
    if (auto* suite = QuerySelectionSuite<ITarvoSelectionItemsSuite>(tarvo::session::kSelectionItemsSuiteIID))
        return suite->GetCurrentTarget();
    return {};
}

bool IsContentEditable(const host::UIDRef& item, bool alsoLayout)
{
    const KivraPageItem box(item);
    // Tested before the text frame case, so an inline item answers for itself and its story is not
    // searched.
    if (box.IsInlineGraphic())
        return OwnContentEditable(box, alsoLayout);
    if (!box.IsTextFrame())
        return true;
    const host::UIDRef story = GetStoryOfFrame(item);
    const auto* doc = DocumentOf(story);
    if (doc == nullptr)
        return true;
    host::UIDList anchored;
    CollectStoryItems(story, 0, host::TextStories::GetLength(*doc, story.uid) - 1, anchored,
                      vrell_walk::kAnchoredFramesAndGroups);
    // A story without anchored items gives true; a single item that is not editable makes the
    // whole frame not editable.
    return std::ranges::all_of(
        anchored.uids,
        [&](host::UID uid) { return OwnContentEditable(KivraPageItem(anchored.database, uid), alsoLayout); });
}

void RefreshItems(const std::vector<KivraPageItem>& items)
{
    auto* suite = QuerySelectionSuite<ITarvoSelectionItemsSuite>(tarvo::session::kSelectionItemsSuiteIID);
    auto* tags = QuerySessionInterface<ITarvoTagUtils>(tarvo::session::kTagUtilsIID);
    for (const KivraPageItem& item : items)
    {
        if (suite != nullptr)
            suite->RefreshItem(item.GetUIDRef());
        if (tags != nullptr && item.IsTextFrame())
            tags->RefreshTagView(item.GetUIDRef());
    }
}

std::vector<KivraPageItem> ClearEIOfItems(const std::vector<KivraPageItem>& items,
                                          const std::function<bool(int32_t storedEIId)>& leaves)
{
    std::vector<KivraPageItem> changed;
    for (const KivraPageItem& item : items)
    {
        // The test gets the stored id, not the current one, and is not asked about items without
        // an EI.
        NorlaVrellItemData data(item);
        // An item listed twice has left its EI the first time.
        if (data.GetEIId() == 0 || !leaves(data.GetEIId()))
            continue;
        data.SetEIId(0);
        data.SetEIType(0);
        data.SetPreviewName({});
        data.SetSnapshotHash({});
        changed.push_back(item);
    }
    return changed;
}

void MakeEIName(std::wstring& name, const host::UIDRef& document, const std::wstring& prefix, int32_t eiKind,
                int32_t pageId, const std::wstring& suffix)
{
    const KivraDocument kivra(document.database, document.uid);
    std::set<int32_t> onPage;
    kivra.GetEIIdsOnPages({pageId}, onPage, false);
    // One is added for the EI about to be named: with two EIs of the kind already on the page,
    // prefix TXT and suffix 5 give TXT_3_p5. The suffix is plain text and is not compared with
    // pageId.
    const auto sameKind =
        std::ranges::count_if(onPage, [&](int32_t eiId) { return kivra.GetEIKind(eiId) == eiKind; });
    name = fmt::format(L"{}_{:d}_p{}", prefix, 1 + sameKind, suffix);
}

std::wstring SuggestEIName(const host::UIDRef& document, const std::wstring& typeText, int32_t typeId,
                           int32_t pageId, const std::wstring& pageText)
{
    std::wstring name;
    MakeEIName(name, document, typeText, typeId, pageId, pageText);
    return name;
}
} // namespace KivraItemUtils
