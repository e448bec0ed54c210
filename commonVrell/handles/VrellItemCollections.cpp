/*
 * Gathers the UIDs of frames and groups with two walks that call each other: one goes down the
 * child hierarchy, the other through the items anchored in a story's text. The hierarchy walk
 * crosses into the text walk at a frame that has a story, and the text walk goes back down into
 * the anchored items it meets. Tables found in a text are taken cell by cell and feed both walks.
 * The caller's list carries the result through the whole recursion and is also what the walks
 * check to see whether an item was already met.
 */
#include "commonVrell/handles/VrellItemCollections.h"

#include "commonVrell/handles/VrellHostGuards.h"
#include "commonVrell/handles/VrellItemHierarchy.h"
#include "commonVrell/handles/VrellPageItem.h"

#include "host/text/Tables.h"
#include "host/text/TextStories.h"

#include <algorithm>

namespace
{
using host::ObjectType;
using host::TextStories;

bool Contains(const host::UIDList& list, host::UID uid)
{
    return std::find(list.uids.begin(), list.uids.end(), uid) != list.uids.end();
}

// Keeps the order of discovery. The check scans the whole list, so the cost of an append grows
// with the number of items already collected.
void AppendOnce(host::UIDList& list, host::UID uid)
{
    if (!Contains(list, uid))
        list.uids.push_back(uid);
}

bool IsFrame(const host::Document& doc, host::UID uid)
{
    return doc.GetType(uid) == ObjectType::Frame;
}

bool IsGroup(const host::Document& doc, host::UID uid)
{
    return doc.GetType(uid) == ObjectType::Group;
}

// Unlike HierarchyChildren this leaves graphics out, so a placed image is represented by its frame
// and not listed itself.
std::vector<host::UID> ItemChildren(const host::Document& doc, host::UID parent)
{
    std::vector<host::UID> children;
    for (host::UID child : doc.GetChildren(parent))
        if (IsFrame(doc, child) || IsGroup(doc, child))
            children.push_back(child);
    return children;
}

// The cells of a table in order: graphic cells (only when entering them) with their frames and
// what lies inside, text cells with the items anchored in their text.
void CollectTableItems(const host::Document& doc, const host::UIDRef& table, host::UIDList& list, bool e,
                       bool f, bool p, bool k)
{
    for (host::UID cell : host::Tables::GetCells(doc, table.uid))
    {
        if (host::Tables::GetCellKind(doc, cell) == host::CellKind::Graphic)
        {
            const host::UID item = host::Tables::GetCellItem(doc, cell);
            // Without k the graphic cell is skipped whole. Past this point k is known to be true,
            // which is why the calls below pass a literal true.
            if (!k || item == host::kInvalidUID)
                continue;
            const host::UIDRef ref{table.database, item};
            // The cell's own item is listed whatever f and p say, even when it is a group. Its
            // story is walked only the first time the item is met.
            if (!Contains(list, item))
            {
                list.uids.push_back(item);
                if (const auto story = GetStoryOfFrame(ref); !story.IsNull())
                    CollectInlineItems(story, list, e, f, p, true);
            }
            const bool group = IsGroup(doc, item);
            if (!group || e)
                CollectPageItems(ref, list, group || e, f, p, true);
            continue;
        }
        const host::UID text = host::Tables::GetCellText(doc, cell);
        CollectStoryItems({table.database, text}, 0, TextStories::GetLength(doc, text) - 1, list, e, f, p, k);
    }
}
} // namespace

void CollectPageItems(const host::UIDRef& parent, host::UIDList& list, bool g, bool t, bool p, bool k)
{
    const host::Document* doc = DocumentOf(parent);
    // A missing parent leaves the list untouched, including its database.
    if (doc == nullptr || !doc->Contains(parent.uid))
        return;
    list.database = parent.database;
    for (host::UID child : ItemChildren(*doc, parent.uid))
    {
        const host::UIDRef ref{parent.database, child};
        if (IsFrame(*doc, child))
            AppendOnce(list, child);
        if (IsGroup(*doc, child))
        {
            // The two flags are independent. For a group of two plain frames, p alone gives the
            // group, g alone gives the two frames, and both give the group followed by its frames.
            if (p)
                AppendOnce(list, child);
            if (g)
                CollectPageItems(ref, list, true, t, p, k);
            continue;
        }
        // Items anchored in the frame's text come before its child items. Inline frames are listed
        // here in any case, since true is passed for that flag.
        if (t)
            if (const auto story = GetStoryOfFrame(ref); !story.IsNull())
                CollectInlineItems(story, list, g, true, p, k);
        CollectPageItems(ref, list, g, t, p, k);
    }
}

void CollectInlineItems(const host::UIDRef& story, host::UIDList& list, bool e, bool f, bool p, bool k)
{
    const host::Document* doc = DocumentOf(story);
    if (doc == nullptr)
        return;
    CollectStoryItems(story, 0, TextStories::GetLength(*doc, story.uid), list, e, f, p, k);
}

void CollectStoryItems(const host::UIDRef& story, int start, int end, host::UIDList& list, bool e, bool f,
                       bool p, bool k)
{
    const host::Document* doc = DocumentOf(story);
    // Any UID that is not a story ends here with the list unchanged.
    if (doc == nullptr || doc->GetType(story.uid) != ObjectType::Story)
        return;
    list.database = story.database;
    for (host::UID item : TextStories::GetOwnedItems(*doc, story.uid, start, end))
    {
        const host::UIDRef ref{story.database, item};
        if (doc->GetType(item) == ObjectType::Table)
        {
            CollectTableItems(*doc, ref, list, e, f, p, k);
            continue;
        }
        if (!IsFrame(*doc, item) && !IsGroup(*doc, item))
            continue;
        // With f false the anchored frame is left out of the list, but its story is still walked
        // for what lies deeper.
        if (IsFrame(*doc, item) && !Contains(list, item))
        {
            if (f)
                list.uids.push_back(item);
            if (const auto inner = GetStoryOfFrame(ref); !inner.IsNull())
                CollectInlineItems(inner, list, e, f, p, k);
        }
        const bool group = IsGroup(*doc, item);
        // The host anchors a group itself, with no inline object around it through which the
        // page-item walk would list it.
        if (group && p && !Contains(list, item))
            list.uids.push_back(item);
        // Here f becomes the flag for entering texts: with f false, frames nested below the item
        // are still listed, but their texts are not searched. An anchored group is opened only
        // with e.
        if (!group || e)
            CollectPageItems(ref, list, group || e, f, p, k);
    }
}

void AppendItemsToUIDList(const std::vector<VrellPageItem>& items, host::UIDList& list)
{
    // The list has one database for all its UIDs, so the items must share theirs. An empty vector
    // changes nothing.
    for (const auto& item : items)
    {
        list.database = item.GetDatabase();
        list.uids.push_back(item.GetUID());
    }
}

// The flags are all bool, so a swapped pair would still compile; their order must match the
// overload called here.
void CollectInlineItems(const host::UIDRef& story, host::UIDList& list, const VrellItemWalk& walk)
{
    CollectInlineItems(story, list, walk.descendIntoGroups, walk.listInlineFrames, walk.listGroups,
                       walk.enterGraphicCells);
}

void CollectStoryItems(const host::UIDRef& story, int start, int end, host::UIDList& list,
                       const VrellItemWalk& walk)
{
    CollectStoryItems(story, start, end, list, walk.descendIntoGroups, walk.listInlineFrames, walk.listGroups,
                      walk.enterGraphicCells);
}
