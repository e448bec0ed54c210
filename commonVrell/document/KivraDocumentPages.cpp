// The pages of a server document: listing and finding them by their server ids, putting them
// into the server's order, and merging a newer server copy of the document page by page and
// box by box.

#include "commonVrell/document/KivraDocument.h"

#include "host/kernel/CommandSequence.h"
#include "host/kernel/HostError.h"
#include "session/api/KivraDocRecord.h"
#include "host/model/Pages.h"

#include "common/NorlaException.h"

#include <algorithm>

namespace
{
using BoxMap = std::map<KivraBoxKey, KivraPageItem>;

// Host error code of the move: 0 on success.
int MovePage(const KivraPage& page, host::UID spread, int position)
{
    auto* doc = dynamic_cast<host::Document*>(page.GetDatabase());
    if (doc == nullptr || spread == host::kInvalidUID)
        return 1;
    try
    {
        host::Pages::MovePage(*doc, page.GetUID(), spread, position);
        return 0;
    }
    catch (const host::HostError&)
    {
        return 1;
    }
}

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

KivraPage KivraDocument::LocatePage::operator()(int32_t pageId) const
{
    return document_ == nullptr ? KivraPage() : document_->GetPageByServerId(pageId);
}

void KivraDocument::GetPages(std::vector<KivraPage>& pages) const
{
    const host::Document* doc = Doc();
    if (doc == nullptr)
        return;
    for (host::UID page : doc->GetAllPages())
        pages.emplace_back(database_, page);
}

void KivraDocument::GetCheckedOutPages(std::vector<KivraPage>& pages) const
{
    std::vector<KivraPage> all;
    GetPages(all);
    for (const KivraPage& page : all)
        if (IsEICheckedOut(page.GetEIId()))
            pages.push_back(page);
}

void KivraDocument::GetPagesOfEIs(const std::set<int32_t>& eiIds, std::vector<VrellPage>& pages) const
{
    std::vector<VrellPage> all;
    VrellDocument::GetPages(all);
    for (const VrellPage& page : all)
        if (eiIds.contains(KivraPage(page.GetDatabase(), page.GetUID()).GetEIId()))
            pages.push_back(page);
}

KivraPage KivraDocument::GetPageByServerId(int32_t pageId) const
{
    std::vector<KivraPage> pages;
    GetPages(pages);
    for (const KivraPage& page : pages)
        if (page.GetPageId() == pageId)
            return page;
    return {};
}

void KivraDocument::SortPages()
{
    host::Document* doc = Doc();
    if (doc == nullptr)
        return;
    std::vector<std::pair<int32_t, KivraPage>> pages;
    {
        std::vector<KivraPage> all;
        GetPages(all);
        for (const KivraPage& page : all)
            pages.emplace_back(page.GetOrder(), page);
    }
    std::stable_sort(pages.begin(), pages.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });

    bool previousOdd = true;
    host::UID target = host::kInvalidUID;
    for (const auto& [order, page] : pages)
    {
        const bool odd = (order & 1) != 0;
        std::vector<host::UID> temporary;
        if (odd && !previousOdd)
        {
            target = doc->GetSpreads().back();
        }
        else
        {
            try
            {
                target = host::Pages::AppendSpread(*doc);
                temporary = doc->GetPages(target);
            }
            catch (const host::HostError&)
            {
                // The move into the missing spread fails below.
            }
        }
        if (MovePage(page, target, odd ? -2 : 0) != 0)
            ThrowWithLocation(NorlaSoapException(ERR_ERROR_INTERNO, std::string("Can't move page")));
        previousOdd = odd;
        for (host::UID uid : temporary)
            VrellPage(database_, uid).Delete();
    }
}

bool KivraDocument::MergePages(const std::set<int32_t>& eiIds, const KivraDocument& source, int,
                               bool takeOthers)
{
    std::vector<KivraPageItem> sourceAll, targetAll, sourceTop, targetTop;
    source.GetPageItems(sourceAll, true, false, true, false);
    GetPageItems(targetAll, true, false, true, false);
    source.GetPageItems(sourceTop, false, false, true, false);
    GetPageItems(targetTop, false, false, true, false);

    // Boxes the server moved to another EI follow it. Boxes without box id match nothing.
    std::map<int32_t, KivraPageItem> byBoxId;
    for (const KivraPageItem& item : targetAll)
        if (const int32_t boxId = item.GetBoxId(); boxId != 0)
            byBoxId.insert_or_assign(boxId, item);
    for (const KivraPageItem& item : sourceAll)
    {
        const auto found = byBoxId.find(item.GetBoxId());
        if (item.GetBoxId() == 0 || found == byBoxId.end())
            continue;
        const int32_t sourceStored = item.GetStoredEIId();
        if (EIIdFromLinkedId(found->second.GetStoredEIId()) != source.EIIdFromLinkedId(sourceStored))
            found->second.SetEIId(sourceStored);
    }

    const BoxMap sourceBoxes = KeyBoxes(sourceAll);
    const BoxMap targetBoxes = KeyBoxes(targetAll);

    // Checked-out EIs keep the user's work.
    for (const auto& [key, box] : targetBoxes)
    {
        const int32_t eiId = EIIdFromLinkedId(key.GetEIId());
        if (box.IsTemplate() || !eiIds.contains(eiId))
            continue;
        const bool layout = IsEIFlagA(eiId);
        const bool content = IsEIFlagB(eiId);
        if (layout == content)
            continue;
        KivraPageItem target = box;
        const std::vector<KivraPageItem> thread = ThreadOf(target);
        const bool threaded = thread.size() > 1;
        if (threaded && !(thread.front() == target))
            continue;
        const KivraPageItem* match =
            threaded ? FirstMatchInThread(sourceBoxes, thread) : Match(sourceBoxes, target);
        if (match == nullptr)
            continue;
        KivraPageItem sourceBox = *match;
        const std::vector<KivraPageItem> sourceThread = ThreadOf(sourceBox);
        if (layout)
        {
            if (!threaded && IsLaterFrame(sourceThread, sourceBox))
                continue;
            target.CopyLinkedDataFrom(sourceBox, 0);
            continue;
        }
        if (!threaded && IsLaterFrame(sourceThread, sourceBox))
            continue;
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

    const BoxMap sourceTopBoxes = KeyBoxes(sourceTop);

    // The boxes that follow the server.
    const auto choose = [&](const std::vector<KivraPageItem>& items, const KivraDocument& owner)
    {
        std::vector<KivraPageItem> chosen;
        for (const KivraPageItem& item : items)
        {
            if (item.GetStoredEIId() == 0 && item.GetBoxId() == 0)
                continue;
            KivraPageItem box;
            if (!StandIn(item, box) || KivraPageItem::FindInVector(chosen, box) != chosen.end())
                continue;
            bool follows = box.IsTemplate();
            if (!follows)
            {
                const int32_t eiId = owner.EIIdFromLinkedId(box.GetStoredEIId());
                follows =
                    eiIds.contains(eiId) ? !IsEIFlagA(eiId) && (!takeOthers || IsEIFlagB(eiId)) : takeOthers;
            }
            if (follows)
                chosen.push_back(box);
        }
        return chosen;
    };
    const std::vector<KivraPageItem> copies = choose(sourceTop, source);
    const std::vector<KivraPageItem> deletions = choose(targetTop, *this);

    DeletePageItems(std::vector<VrellPageItem>(deletions.begin(), deletions.end()));

    // Copies, page by page.
    BoxMap made;
    const LocatePage locate(this);
    std::vector<KivraPageItem> run;
    KivraPage runPage;
    const auto flush = [&]
    {
        if (run.empty())
            return;
        if (const KivraPage page = locate(runPage.GetPageId()); page.IsValid())
        {
            std::vector<KivraPageItem> pasted;
            page.CopyItemsFrom(run, runPage, &pasted);
            for (const KivraPageItem& item : pasted)
                made.insert_or_assign(item.GetBoxKey(), item);
        }
        run.clear();
    };
    for (const KivraPageItem& box : copies)
    {
        KivraPage page;
        if (!box.GetPage(&page))
            continue;
        if (!run.empty() && !(page.GetUIDRef() == runPage.GetUIDRef()))
            flush();
        runPage = page;
        run.push_back(box);
    }
    flush();

    // Threads of the copies as the server has them.
    bool complete = true;
    for (const auto& [key, copy] : made)
    {
        const auto sourceBox = sourceTopBoxes.find(key);
        if (sourceBox == sourceTopBoxes.end())
            continue;
        const std::vector<KivraPageItem> thread = ThreadOf(sourceBox->second);
        if (thread.size() < 2 || !(thread.front() == sourceBox->second))
            continue;
        for (std::size_t i = 0; i + 1 < thread.size(); ++i)
        {
            const KivraPageItem* first = Match(made, thread[i]);
            const KivraPageItem* second = Match(made, thread[i + 1]);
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

    for (const auto& [key, copy] : made)
        if (copy.GetBoxId() == 0)
        {
            KivraPageItem box = copy;
            box.AssignNewBoxId();
            box.SetPreviewName(L"");
        }
    return complete;
}
