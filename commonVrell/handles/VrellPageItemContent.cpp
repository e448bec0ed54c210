// Content operations of a page item: content locks, threads, stories, copying text and graphics
// between frames, and placing files.
#include "commonVrell/handles/VrellPageItem.h"

#include "commonVrell/handles/VrellContentEdits.h"
#include "commonVrell/handles/VrellHost.h"
#include "commonVrell/handles/VrellHostGuards.h"
#include "commonVrell/handles/VrellItemHierarchy.h"

#include "host/kernel/Application.h"
#include "host/kernel/CommandSequence.h"
#include "host/kernel/HostError.h"
#include "host/model/Links.h"
#include "host/model/PageItems.h"
#include "host/model/Pages.h"
#include "host/text/TextStories.h"
#include "host/text/TextStyles.h"

#include <cmath>

namespace
{
using host::TextStories;

// Replaces everything but the last character, so a story of length 6 loses its first 5 and keeps
// 1. A host error becomes false, which lets callers stop before they build on text that is still
// there.
bool EmptyStory(host::Document& doc, host::UID story)
{
    const int length = TextStories::GetLength(doc, story);
    // Below 2 there is nothing besides the last character to remove, so the story already counts
    // as empty and no edit is made.
    if (length < 2)
        return true;
    try
    {
        TextStories::ReplaceText(doc, story, 0, length - 1, {});
        return true;
    }
    catch (const host::HostError&)
    {
        return false;
    }
}

// The story of the text on the item's path; none without one.
host::UID AttachedStory(const host::Document* doc, host::UID item)
{
    return doc == nullptr ? host::kInvalidUID : TextStories::GetAttachedStory(*doc, item);
}
} // namespace

// Gives kInvalidUID both for an item without a story and for a document that is gone. A valid
// result therefore also tells callers that Doc() is not null.
host::UID VrellPageItem::FrameStory() const
{
    const host::Document* doc = Doc();
    return doc == nullptr ? host::kInvalidUID : TextStories::GetStory(*doc, uid_);
}

// Reads the first of the two content locks; SetContentFlag sets both to the same value. Without a
// document the answer is false, the same as for unlocked content.
bool VrellPageItem::GetContentFlag() const
{
    const host::Document* doc = Doc();
    if (doc == nullptr)
        return false;
    // A text frame's content lock is its text's.
    const host::UID story = FrameStory();
    return host::PageItems::GetContentLocks(*doc, story != host::kInvalidUID ? story : uid_).first;
}

// Has to choose its target as GetContentFlag does, the story when there is one and otherwise the
// item, or the flag read back would not be the one set.
void VrellPageItem::SetContentFlag(bool lock)
{
    host::Document* doc = Doc();
    if (doc == nullptr)
        return;
    host::CommandSequence sequence(*doc, lock ? "Lock Content" : "Unlock Content");
    if (const host::UID story = FrameStory(); story != host::kInvalidUID)
    {
        host::PageItems::SetContentLocks(*doc, story, lock, lock);
        return;
    }
    host::PageItems::SetContentLocks(*doc, uid_, lock, lock);
    // The children take the same locks as the frame, but GetContentFlag asks only the frame
    // itself.
    for (host::UID child : HierarchyChildren(*doc, uid_))
        host::PageItems::SetContentLocks(*doc, child, lock, lock);
}

// Joins the other frame to this one's thread. The other story is emptied first, so its text is
// dropped rather than merged into this thread.
bool VrellPageItem::ThreadTo(const VrellPageItem& other)
{
    host::Document* doc = Doc();
    const host::UID story = FrameStory();
    const host::UID otherStory = other.FrameStory();
    // Both frames must have stories in the same database. Equal stories mean the frames already
    // share their text, and going on would empty this frame's own story.
    if (doc == nullptr || other.database_ != database_ || story == host::kInvalidUID ||
        otherStory == host::kInvalidUID || story == otherStory)
        return false;
    if (!EmptyStory(*doc, otherStory))
        return false;
    try
    {
        TextStories::LinkFrames(*doc, uid_, other.uid_);
        return true;
    }
    catch (const host::HostError&)
    {
        return false;
    }
}

bool VrellPageItem::Unthread()
{
    host::Document* doc = Doc();
    // The order of the tests matters: doc is dereferenced only in the last one, after it is known
    // not to be null.
    return doc != nullptr && FrameStory() != host::kInvalidUID && TextStories::UnlinkFrame(*doc, uid_);
}

// Works on the whole story, so frames that share it through a thread lose their text too. The flag
// has no effect on the result.
bool VrellPageItem::ClearStory(bool flag)
{
    (void)flag;
    host::Document* doc = Doc();
    const host::UID story = FrameStory();
    return doc != nullptr && story != host::kInvalidUID && EmptyStory(*doc, story);
}

// Clears this frame's story, then copies the other's text to its start. When the other story holds
// no text the result is false, and this one has been cleared by then.
bool VrellPageItem::CopyStoryFrom(const VrellPageItem& other, bool flag)
{
    ClearStory(flag);
    const host::UIDRef story = GetStoryOfFrame(GetUIDRef());
    const host::UIDRef otherStory = GetStoryOfFrame(other.GetUIDRef());
    if (story.IsNull() || otherStory.IsNull())
        return false;
    const int length = TextStories::GetLength(*DocumentOf(otherStory), otherStory.uid);
    // The source's last character stays behind: a length of 6 copies 5 characters, and a length of
    // 1 copies nothing and gives false. CopyTextRange reports success as 0.
    return length >= 2 && CopyTextRange(otherStory, 0, length - 1, story, 0, 0) == 0;
}

bool VrellPageItem::CopyAttachedTextFrom(const VrellPageItem& other, bool flag)
{
    (void)flag;
    host::Document* doc = Doc();
    const host::Document* otherDoc = other.Doc();
    const host::UID mine = AttachedStory(doc, uid_);
    const host::UID theirs = AttachedStory(otherDoc, other.uid_);
    // AttachedStory gives kInvalidUID for a null document, so this test also guards the
    // dereferences of doc and otherDoc below.
    if (mine == host::kInvalidUID || theirs == host::kInvalidUID)
        return false;
    // The result is that of the last step that ran; none ran is a failure.
    bool ran = false, succeeded = false;
    // Two texts that are both empty leave ran false, so the result is false. Clearing an old text
    // when the other has none to copy gives true.
    if (TextStories::GetLength(*doc, mine) >= 2)
    {
        if (!EmptyStory(*doc, mine))
            return false;
        ran = succeeded = true;
    }
    if (const int length = TextStories::GetLength(*otherDoc, theirs); length > 1)
    {
        ran = true;
        succeeded = CopyTextRange({other.database_, theirs}, 0, length - 1, {database_, mine}, 0, 0) == 0;
    }
    return ran && succeeded;
}

// Copies whatever kind of content both frames share, with this frame's content lock lifted for the
// duration and put back at the end. Frames of different kinds with no attached text on both sides
// are left unchanged, and the result is true.
bool VrellPageItem::CopyContentFrom(const VrellPageItem& other, bool flag)
{
    const bool relock = GetContentFlag();
    if (relock)
        SetContentFlag(false);
    bool result = true;
    if (AttachedStory(Doc(), uid_) != host::kInvalidUID &&
        AttachedStory(other.Doc(), other.uid_) != host::kInvalidUID)
        result = CopyAttachedTextFrom(other, flag);
    // For two text frames the story's result replaces that of the attached text. The graphic
    // branch does not set the result, so the return value speaks for text only.
    if (IsTextFrame() && other.IsTextFrame())
        result = CopyStoryFrom(other, flag);
    else if (IsGraphicFrame() && other.IsGraphicFrame())
        CopyGraphicFrom(other);
    if (relock)
        SetContentFlag(true);
    return result;
}

// Carries the graphic over through the application's clipboard, then lets AlignContentOffset set
// its position within this frame.
bool VrellPageItem::CopyGraphicFrom(const VrellPageItem& other)
{
    host::Document* doc = Doc();
    const host::Document* otherDoc = other.Doc();
    host::Application* app = HostApplication();
    if (doc == nullptr || otherDoc == nullptr || app == nullptr)
        return false;
    const auto children = HierarchyChildren(*otherDoc, other.uid_);
    // An empty frame, or one with several children, is turned away before the clipboard is used.
    if (children.size() != 1)
        return false;
    auto& clipboard = app->GetClipboard();
    std::vector<host::UID> pasted;
    try
    {
        if (clipboard.Copy(*otherDoc, children) != 0)
            return false;
        pasted = clipboard.PasteInto(*doc, uid_);
    }
    catch (const host::HostError&)
    {
        return false;
    }
    // Only a single pasted item counts as success, since AlignContentOffset pairs one graphic with
    // one graphic.
    if (pasted.size() != 1)
        return false;
    // The pasted graphic keeps the copied bounds; then it takes the same offset in its frame.
    AlignContentOffset(other);
    return true;
}

// Moves this frame's single child so that its centre lies as far from the frame's centre as in the
// other frame. Does nothing unless both frames have exactly one child.
void VrellPageItem::AlignContentOffset(const VrellPageItem& other)
{
    host::Document* doc = Doc();
    const host::Document* otherDoc = other.Doc();
    if (doc == nullptr || otherDoc == nullptr)
        return;
    const auto mine = HierarchyChildren(*doc, uid_);
    const auto theirs = HierarchyChildren(*otherDoc, other.uid_);
    if (mine.size() != 1 || theirs.size() != 1)
        return;
    const auto centre = [](const host::Document& d, host::UID uid) { return d.GetBounds(uid).getCentre(); };
    // Each difference is taken within one document, so the frames' own positions cancel out. With
    // their graphic at (110, 60) in a frame centred at (100, 50), and ours at (205, 300) in one at
    // (200, 300), the move is (10, 10) - (5, 0) = (5, 10).
    const auto offset = (centre(*otherDoc, theirs[0]) - centre(*otherDoc, other.uid_)) -
                        (centre(*doc, mine[0]) - centre(*doc, uid_));
    // Differences below 1e-8 on both axes are taken as rounding noise, which avoids an edit that
    // changes nothing.
    if (std::abs(offset.x) >= 1e-8 || std::abs(offset.y) >= 1e-8)
        host::Pages::Move(*doc, mine[0], offset.x, offset.y);
}

// Refuses a frame whose content is locked. The result tells only whether the file was placed; that
// of UpdateLink is not passed on.
bool VrellPageItem::PlaceContentFile(const std::wstring& path, bool keepStyle, bool updateLink)
{
    if (Doc() == nullptr || GetContentFlag())
        return false;
    // The style must be read before placing, because afterwards the story's start may belong to
    // the new text.
    const host::UID style = keepStyle ? GetStoryStartStyle() : host::kInvalidUID;
    const bool placed =
        PlaceFileInFrame(database_, juce::File(juce::String(path.c_str())), uid_) != host::kInvalidUID;
    if (placed && style != host::kInvalidUID)
        ApplyStyleToDefaultRuns(style);
    if (placed && updateLink)
        UpdateLink();
    return placed;
}

host::UID VrellPageItem::GetStoryStartStyle() const
{
    const host::Document* doc = Doc();
    const host::UID story = FrameStory();
    // Needs no test of doc, since FrameStory finds a story only when the document is there.
    return story == host::kInvalidUID ? host::kInvalidUID : TextStories::GetStyleAt(*doc, story, 0);
}

// Restyles just the runs that still carry the document's root or basic style, so styling that came
// with a placed file survives. In a story with a basic run of 5 characters and another of 3 in its
// own style, only the first changes.
void VrellPageItem::ApplyStyleToDefaultRuns(host::UID style)
{
    host::Document* doc = Doc();
    const host::UID story = FrameStory();
    if (doc == nullptr || story == host::kInvalidUID)
        return;
    const auto defaults = host::TextStyles::GetDefaults(*doc);
    host::CommandSequence sequence(*doc, "Apply Style");
    for (const auto& run : TextStories::GetStyleRuns(*doc, story))
        if (run.style == defaults.root || run.style == defaults.basic)
            TextStories::ApplyStyle(*doc, story, run.start, run.length, style);
}
