/*
 * Climbs from an item to its parents and enclosing frames, and moves between frames and stories.
 * The upward functions share one step that hides whether an item sits in the object tree or is
 * anchored in text, so a climb can pass from an inline item to the frame around its text and on
 * from there. An invalid UID marks the top and ends each climb.
 */
#include "commonVrell/handles/VrellItemHierarchy.h"

#include "commonVrell/handles/VrellHostGuards.h"

#include "host/text/Composer.h"
#include "host/text/TextStories.h"

namespace
{
using host::TextStories;

bool IsFrame(const host::Document& doc, host::UID uid)
{
    return doc.GetType(uid) == host::ObjectType::Frame;
}

// One step up. The order of the tests matters: the owner of the anchor story goes first, so an
// item in a table cell gets the cell as its parent and not the frame that shows the text.
host::UID ParentOf(const host::Document& doc, host::UID uid)
{
    const host::UID story = TextStories::GetAnchorStory(doc, uid);
    // Items in the text of a table cell or a footnote lie in that cell or note.
    if (const host::UID owner = TextStories::GetOwner(doc, story); owner != host::kInvalidUID)
        return owner;
    // An anchored item's parent depends on layout: it is the frame in which the anchor position is
    // composed, so it can change when the text reflows.
    if (story != host::kInvalidUID)
        return host::Composer::FrameOfPosition(doc, story, TextStories::GetAnchorPosition(doc, uid));
    const host::UID parent = doc.GetParent(uid);
    // The root is reported as no parent, so that callers never receive it and their loops stop.
    return parent == host::Database::kRootUID ? host::kInvalidUID : parent;
}
} // namespace

host::UIDRef GetParentRef(const host::UIDRef& item)
{
    const host::Document* doc = DocumentOf(item);
    if (doc == nullptr || !doc->Contains(item.uid))
        return VrellObject::gNull;
    const host::UID parent = ParentOf(*doc, item.uid);
    return parent == host::kInvalidUID ? VrellObject::gNull : host::UIDRef{item.database, parent};
}

host::UIDRef GetEnclosingGraphicFrame(const host::UIDRef& item)
{
    const host::Document* doc = DocumentOf(item);
    if (doc == nullptr || !doc->Contains(item.uid))
        return VrellObject::gNull;
    // The climb starts at the parent, so a frame passed in is never its own answer. Groups and
    // cells on the way are stepped over.
    for (host::UID at = ParentOf(*doc, item.uid); at != host::kInvalidUID; at = ParentOf(*doc, at))
        if (IsFrame(*doc, at))
            return {item.database, at};
    return VrellObject::gNull;
}

// Differs from the function above only for a frame, which is returned as it is.
host::UIDRef GetEnclosingGraphicFrameOf(const host::UIDRef& item)
{
    const host::Document* doc = DocumentOf(item);
    if (doc != nullptr && IsFrame(*doc, item.uid))
        return item;
    return GetEnclosingGraphicFrame(item);
}

void GetEnclosingFrame(const host::UIDRef& item, host::UIDRef& frame, bool outermost)
{
    const host::Document* doc = DocumentOf(item);
    if (doc == nullptr || !doc->Contains(item.uid))
        return;
    // For an item in frame 12, inside a group, inside frame 40, the result is 12, or 40 with
    // outermost, as each frame found overwrites the last. When none is found, the caller's value
    // stays, so it should be set beforehand.
    for (host::UID at = ParentOf(*doc, item.uid); at != host::kInvalidUID; at = ParentOf(*doc, at))
        if (IsFrame(*doc, at))
        {
            frame = {item.database, at};
            if (!outermost)
                return;
        }
}

host::UIDRef GetStoryOfFrame(const host::UIDRef& frame)
{
    const host::Document* doc = DocumentOf(frame);
    const host::UID story = doc == nullptr ? host::kInvalidUID : TextStories::GetStory(*doc, frame.uid);
    return story == host::kInvalidUID ? VrellObject::gNull : host::UIDRef{frame.database, story};
}

host::UIDRef GetFirstFrameOfStory(const host::UIDRef& story)
{
    const host::Document* doc = DocumentOf(story);
    if (doc == nullptr)
        return VrellObject::gNull;
    const auto frames = TextStories::GetFrames(*doc, story.uid);
    // The first entry need not itself be of the frame type; if it is not, the nearest frame above
    // it is returned.
    return frames.empty() ? VrellObject::gNull : GetEnclosingGraphicFrameOf({story.database, frames.front()});
}
