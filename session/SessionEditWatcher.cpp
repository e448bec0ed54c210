/*
 * Reports layout edits in two steps around a command. Before a delete runs, its boxes are walked
 * while they still exist and their tags are noted in pending_, with anchoredPending_ telling
 * whether an anchored EI box is among them. When the command is done, the notes are turned into
 * listener calls and emptied. The notes hold one delete at a time, since each command that comes
 * up for processing clears them first.
 */
#include "session/SessionEditWatcher.h"

#include "session/SessionEIClipboard.h"
#include "session/SessionSelectionItemsSuite.h"
#include "session/SessionTagUtils.h"
#include "session/api/SessionInterfaceIDs.h"

#include "host/model/Document.h"
#include "host/model/PageItems.h"
#include "host/text/CustomTextAttributes.h"
#include "host/text/TextStories.h"

#include <algorithm>
#include <string>
#include <utility>

namespace tarvo::session
{
namespace
{
void AddOnce(std::vector<TarvoTextTag>& tags, const TarvoTextTag& tag)
{
    // Index 0 counts as no tag, so an untagged box adds nothing. The linear search keeps the tags
    // in the order found, which is the order they are reported in.
    if (tag.index != 0 && std::find(tags.begin(), tags.end(), tag) == tags.end())
        tags.push_back(tag);
}

// The text tags of a story that goes with the deleted frame (its only frame).
void CollectStoryTags(const host::Document& doc, host::UID frame, std::vector<TarvoTextTag>& tags)
{
    const host::UID story = host::TextStories::GetStory(doc, frame);
    if (story == host::kInvalidUID || host::TextStories::GetFrames(doc, story).size() > 1)
        return;
    for (const host::CustomRange& range : host::CustomTextAttributes::GetRanges(doc, story))
    {
        // Ranges of other attribute classes, and values that TagFromValue cannot read as a tag,
        // are passed over.
        if (range.attributeClass == kTagAttributeClass)
            if (const auto tag = SessionTagUtils::TagFromValue(range.value))
                AddOnce(tags, *tag);
    }
}

// The box tags of the item and of everything inside it, depth first.
void CollectItemTags(const host::Document& doc, host::UID item, std::vector<TarvoTextTag>& tags)
{
    const NorlaPageItemRecord record = SessionSelectionItemsSuite::LoadBoxRecord(doc, item);
    AddOnce(tags, {record.tagObjectType, record.tagObjectId, record.tagIndex});
    if (doc.GetType(item) == host::ObjectType::Frame)
        CollectStoryTags(doc, item, tags);
    // Story children are skipped because a frame's text is read through the frame itself, just
    // above.
    for (host::UID child : doc.GetChildren(item))
        if (doc.GetType(child) != host::ObjectType::Story)
            CollectItemTags(doc, child, tags);
}

// A box anchored in text that belongs to an EI.
bool IsAnchoredEIBox(const host::Document& doc, host::UID item)
{
    return host::TextStories::GetAnchorStory(doc, item) != host::kInvalidUID &&
           SessionSelectionItemsSuite::LoadBoxRecord(doc, item).eiId > 0;
}
} // namespace

int32_t SessionEditWatcher::InterceptProcessCommand(host::Command* command)
{
    // Notes left by a delete that never reached InterceptCommandDone would otherwise be reported
    // with a later one.
    pending_.clear();
    anchoredPending_ = false;
    if (command == nullptr || command->id != host::command_id::kDeleteItems || command->document == nullptr)
        return host::kInterceptNotHandled;
    return NoteDelete(*command);
}

int32_t SessionEditWatcher::NoteDelete(const host::Command& command)
{
    const host::Document& doc = *command.document;
    std::vector<host::UID> items;
    for (const std::wstring& argument : command.arguments)
    {
        // Text that is not a number becomes 0; ids the document does not contain are dropped, so
        // the walks below see only existing items.
        const auto item = static_cast<host::UID>(std::wcstoul(argument.c_str(), nullptr, 10));
        if (doc.Contains(item))
            items.push_back(item);
    }
    // All boxes are checked before a tag is noted: one locked anchored EI box refuses the whole
    // delete, its unlocked companions included, and pending_ stays empty.
    if (std::any_of(items.begin(), items.end(),
                    [&](host::UID item)
                    { return IsAnchoredEIBox(doc, item) && host::PageItems::IsLocked(doc, item); }))
    {
        tagUtils_.Tell([](ITarvoTagUtils::Listener& listener) { listener.AnchoredEIDeletionRefused(); });
        return host::kInterceptHandled;
    }
    for (host::UID item : items)
    {
        CollectItemTags(doc, item, pending_);
        anchoredPending_ = anchoredPending_ || IsAnchoredEIBox(doc, item);
    }
    return host::kInterceptNotHandled;
}

int32_t SessionEditWatcher::InterceptCommandDone(host::Command* command)
{
    if (command == nullptr)
        return host::kInterceptNotHandled;
    if (command->id == host::command_id::kDeleteItems)
        ReportDelete();
    // An override is reported only as such, even when the command also made items; the branches
    // keep it from counting as an addition.
    if (command->id == host::command_id::kOverrideMasterItem)
        tagUtils_.Tell([](ITarvoTagUtils::Listener& listener) { listener.MasterItemOverridden(); });
    else if (!command->made.empty())
    {
        tagUtils_.Tell([](ITarvoTagUtils::Listener& listener) { listener.ItemsAdded(); });
        // Acceptance follows the report of the addition, so listeners hear of the new items first.
        if (command->id == kPasteEICommand)
            tagUtils_.Tell([](ITarvoTagUtils::Listener& listener) { listener.AdditionsAccepted(); });
    }
    return host::kInterceptNotHandled;
}

void SessionEditWatcher::ReportDelete()
{
    // The notes move into locals before a listener is called, so a listener that starts another
    // command, which clears the members, does not disturb the loops below.
    const std::vector<TarvoTextTag> deleted = std::move(pending_);
    pending_.clear();
    const bool anchored = std::exchange(anchoredPending_, false);
    std::vector<TarvoTextTag> objects;
    // Reduces the tags to one per object. Noted tags 6/12/1, 6/12/2 and 6/15/1 (type, id, index)
    // give the objects 6/12 and 6/15: two deletions are reported, then three tag changes.
    for (const TarvoTextTag& tag : deleted)
        if (std::none_of(objects.begin(), objects.end(),
                         [&](const TarvoTextTag& seen)
                         { return seen.objectType == tag.objectType && seen.objectId == tag.objectId; }))
            objects.push_back(tag);
    for (const TarvoTextTag& object : objects)
        tagUtils_.Tell(
            [&](ITarvoTagUtils::Listener& listener)
            { listener.TaggedElementDeleted(static_cast<int32_t>(object.objectType), object.objectId); });
    for (const TarvoTextTag& tag : deleted)
        tagUtils_.Tell(
            [&](ITarvoTagUtils::Listener& listener)
            { listener.TagChanged(static_cast<int32_t>(tag.objectType), tag.objectId, tag.index); });
    if (anchored)
        tagUtils_.Tell([](ITarvoTagUtils::Listener& listener) { listener.AnchoredEIDeleted(); });
}
} // namespace tarvo::session
