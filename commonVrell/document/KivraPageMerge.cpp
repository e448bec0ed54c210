#include "commonVrell/document/KivraPageMerge.h"

#include "commonVrell/document/KivraDocument.h"

#include <algorithm>

namespace
{
using BoxMap = std::map<KivraBoxKey, KivraPageItem>;

BoxMap KeyBoxes(const std::vector<KivraPageItem>& items)
{
    BoxMap boxes;
    for (const KivraPageItem& item : items)
        boxes.insert_or_assign(item.GetBoxKey(), item);
    return boxes;
}

const KivraPageItem* Match(const BoxMap& boxes, const KivraPageItem& item)
{
    const auto found = boxes.find(item.GetBoxKey());
    return found == boxes.end() ? nullptr : &found->second;
}

std::vector<KivraPageItem> ThreadOf(const KivraPageItem& item)
{
    std::vector<KivraPageItem> frames;
    item.GetThreadedFrames(frames);
    return frames;
}

bool IsLaterFrame(const std::vector<KivraPageItem>& thread, const KivraPageItem& item)
{
    return thread.size() > 1 && !(thread.front() == item);
}

// The matching source box of the first frame of the thread, in thread order, that has one.
const KivraPageItem* FirstMatchInThread(const BoxMap& source, const std::vector<KivraPageItem>& thread)
{
    for (const KivraPageItem& frame : thread)
        if (const KivraPageItem* match = Match(source, frame))
            return match;
    return nullptr;
}

// The thread ends at the frame: the frames after it leave the thread, each with an empty story.
void EndThreadAt(const KivraPageItem& frame)
{
    const std::vector<KivraPageItem> thread = ThreadOf(frame);
    const auto at = std::find(thread.begin(), thread.end(), frame);
    if (at == thread.end())
        return;
    for (auto after = at + 1; after != thread.end(); ++after)
        KivraPageItem(*after).Unthread();
}

// The frame an item stands for in the merge: itself, or for a nested or inline item its
// enclosing frame; false when it stands for nothing.
bool StandIn(const KivraPageItem& item, KivraPageItem& standIn)
{
    VrellPageItem frame;
    const bool enclosed = item.GetParentFrame(&frame, false);
    if (!enclosed && !item.IsInline() && !item.IsNested())
    {
        standIn = item;
        return true;
    }
    if (!enclosed || frame.IsNested())
        return false;
    standIn = KivraPageItem(frame);
    return true;
}
} // namespace

KivraPageMerge::KivraPageMerge(KivraDocument& target, const KivraDocument& source,
                               const std::set<int32_t>& eiIds, bool takeOthers)
    : target_(target), source_(source), eiIds_(eiIds), takeOthers_(takeOthers)
{
}

bool KivraPageMerge::Run()
{
    source_.GetPageItems(sourceAll_, kivra_boxes::kAll);
    target_.GetPageItems(targetAll_, kivra_boxes::kAll);
    source_.GetPageItems(sourceTop_, kivra_boxes::kOuter);
    target_.GetPageItems(targetTop_, kivra_boxes::kOuter);

    FollowMovedBoxes();
    KeepCheckedOutWork();
    RemoveFollowers();
    CopyFollowers();
    const bool complete = ThreadCopies();
    NumberNewCopies();
    return complete;
}

// Boxes the server moved to another EI follow it. Boxes without box id match nothing.
void KivraPageMerge::FollowMovedBoxes()
{
    std::map<int32_t, KivraPageItem> byBoxId;
    for (const KivraPageItem& item : targetAll_)
        if (const int32_t boxId = item.GetBoxId(); boxId != 0)
            byBoxId.insert_or_assign(boxId, item);
    for (const KivraPageItem& item : sourceAll_)
    {
        const auto found = byBoxId.find(item.GetBoxId());
        if (item.GetBoxId() == 0 || found == byBoxId.end())
            continue;
        const int32_t sourceStored = item.GetStoredEIId();
        if (target_.EIIdFromLinkedId(found->second.GetStoredEIId()) != source_.EIIdFromLinkedId(sourceStored))
            found->second.SetEIId(sourceStored);
    }
}

// Checked-out EIs keep the user's work: the part the user did not check out comes from the
// server copy into the box, the part the user did goes into the server copy's box.
void KivraPageMerge::KeepCheckedOutWork()
{
    const BoxMap sourceBoxes = KeyBoxes(sourceAll_);
    const BoxMap targetBoxes = KeyBoxes(targetAll_);
    for (const auto& [key, box] : targetBoxes)
    {
        const int32_t eiId = target_.EIIdFromLinkedId(key.GetEIId());
        if (box.IsTemplate() || !eiIds_.contains(eiId))
            continue;
        const bool layout = target_.IsEIFlagA(eiId);
        if (layout != target_.IsEIFlagB(eiId))
            KeepWorkOf(box, layout, sourceBoxes, targetBoxes);
    }
}

void KivraPageMerge::KeepWorkOf(const KivraPageItem& box, bool layout, const BoxMap& sourceBoxes,
                                const BoxMap& targetBoxes)
{
    KivraPageItem target = box;
    const std::vector<KivraPageItem> thread = ThreadOf(target);
    const bool threaded = thread.size() > 1;
    if (threaded && !(thread.front() == target))
        return;
    const KivraPageItem* match =
        threaded ? FirstMatchInThread(sourceBoxes, thread) : Match(sourceBoxes, target);
    if (match == nullptr)
        return;
    KivraPageItem sourceBox = *match;
    const std::vector<KivraPageItem> sourceThread = ThreadOf(sourceBox);
    if (!threaded && IsLaterFrame(sourceThread, sourceBox))
        return;
    if (layout)
    {
        target.CopyLinkedDataFrom(sourceBox, 0);
        return;
    }
    if (!threaded && sourceThread.size() > 1)
    {
        for (std::size_t i = 0; i + 1 < sourceThread.size(); ++i)
        {
            const KivraPageItem* first = Match(targetBoxes, sourceThread[i]);
            const KivraPageItem* second = Match(targetBoxes, sourceThread[i + 1]);
            if (first == nullptr || second == nullptr)
                break;
            KivraPageItem(*first).ThreadTo(*second);
        }
    }
    sourceBox.CopyLinkedDataFrom(target, 0);
}

// The boxes that follow the server leave the document; their server copies are kept for the
// next phase.
void KivraPageMerge::RemoveFollowers()
{
    sourceTopBoxes_ = KeyBoxes(sourceTop_);
    copies_ = Followers(sourceTop_, source_);
    const std::vector<KivraPageItem> deletions = Followers(targetTop_, target_);
    target_.DeletePageItems(std::vector<VrellPageItem>(deletions.begin(), deletions.end()));
}

std::vector<KivraPageItem> KivraPageMerge::Followers(const std::vector<KivraPageItem>& items,
                                                     const KivraDocument& owner) const
{
    std::vector<KivraPageItem> chosen;
    for (const KivraPageItem& item : items)
    {
        if (item.GetStoredEIId() == 0 && item.GetBoxId() == 0)
            continue;
        KivraPageItem box;
        if (!StandIn(item, box) || KivraPageItem::FindInVector(chosen, box) != chosen.end())
            continue;
        if (Follows(box, owner))
            chosen.push_back(box);
    }
    return chosen;
}

bool KivraPageMerge::Follows(const KivraPageItem& box, const KivraDocument& owner) const
{
    if (box.IsTemplate())
        return true;
    const int32_t eiId = owner.EIIdFromLinkedId(box.GetStoredEIId());
    if (!eiIds_.contains(eiId))
        return takeOthers_;
    return !target_.IsEIFlagA(eiId) && (!takeOthers_ || target_.IsEIFlagB(eiId));
}

// The copies come in page by page: each run of copies from one source page is pasted at once.
void KivraPageMerge::CopyFollowers()
{
    std::vector<KivraPageItem> run;
    KivraPage runPage;
    for (const KivraPageItem& box : copies_)
    {
        KivraPage page;
        if (!box.GetPage(&page))
            continue;
        if (!run.empty() && !(page.GetUIDRef() == runPage.GetUIDRef()))
        {
            CopyRun(run, runPage);
            run.clear();
        }
        runPage = page;
        run.push_back(box);
    }
    if (!run.empty())
        CopyRun(run, runPage);
}

void KivraPageMerge::CopyRun(const std::vector<KivraPageItem>& run, const KivraPage& runPage)
{
    const KivraDocument::LocatePage locate(&target_);
    const KivraPage page = locate(runPage.GetPageId());
    if (!page.IsValid())
        return;
    std::vector<KivraPageItem> pasted;
    page.CopyItemsFrom(run, runPage, &pasted);
    for (const KivraPageItem& item : pasted)
        made_.insert_or_assign(item.GetBoxKey(), item);
}

// The copies are threaded as the server has them; false when a thread could not be rebuilt.
bool KivraPageMerge::ThreadCopies() const
{
    bool complete = true;
    for (const auto& [key, copy] : made_)
    {
        const auto sourceBox = sourceTopBoxes_.find(key);
        if (sourceBox == sourceTopBoxes_.end())
            continue;
        const std::vector<KivraPageItem> thread = ThreadOf(sourceBox->second);
        if (thread.size() < 2 || !(thread.front() == sourceBox->second))
            continue;
        for (std::size_t i = 0; i + 1 < thread.size(); ++i)
        {
            const KivraPageItem* first = Match(made_, thread[i]);
            const KivraPageItem* second = Match(made_, thread[i + 1]);
            if (first == nullptr || second == nullptr)
            {
                complete = false;
                break;
            }
            KivraPageItem from = *first;
            EndThreadAt(from);
            KivraPageItem(*second).ClearStory(true);
            from.ThreadTo(*second);
            from.CopyLinkedDataFrom(thread[i], 0);
        }
    }
    return complete;
}

// A copy of a box the server never numbered gets a box id of its own and no preview.
void KivraPageMerge::NumberNewCopies() const
{
    for (const auto& [key, copy] : made_)
        if (copy.GetBoxId() == 0)
        {
            KivraPageItem box = copy;
            box.AssignNewBoxId();
            box.SetPreviewName(L"");
        }
}
