/*
 * Answers questions about one page item and makes small edits to it, asking the host's model anew
 * in each call. What an item is follows mainly from its relations: a story makes it a text frame,
 * an anchor story makes it inline, and its owner decides its page. The tests build on one another,
 * so a change to IsTextFrame or IsInline reaches the graphic, anchor and thread methods as well.
 * Queries on a missing item give false, null or empty results, or leave the outputs alone.
 */
#include "commonVrell/handles/VrellPageItem.h"

#include "commonVrell/handles/VrellContentEdits.h"
#include "commonVrell/handles/VrellHost.h"
#include "commonVrell/handles/VrellItemHierarchy.h"
#include "commonVrell/handles/VrellPage.h"
#include "commonVrell/handles/VrellResources.h"

#include "host/kernel/CommandSequence.h"
#include "host/model/PageItems.h"
#include "host/model/Pages.h"
#include "host/text/Composer.h"
#include "host/text/Hyperlinks.h"
#include "host/text/Tables.h"
#include "host/text/TextStories.h"

#include "common/TextConversions.h"

namespace
{
using host::ObjectType;

bool IsItem(ObjectType t)
{
    return t == ObjectType::Frame || t == ObjectType::Group || t == ObjectType::Graphic;
}

bool IsSpread(const host::Document& doc, host::UID uid)
{
    const auto t = doc.GetType(uid);
    return t == ObjectType::Spread || t == ObjectType::MasterSpread;
}

// Depth first from the node; meeting the item counts once and ends that node's children.
bool CountStacking(const host::Document& doc, host::UID node, host::UID item, int& count)
{
    bool found = false;
    for (host::UID child : HierarchyChildren(doc, node))
    {
        ++count;
        if (child == item)
            return true;
        // The recursive call stands before the `||` so that it runs even after the item was found,
        // and later siblings of an ancestor are still counted. With children A (holding A1 and A2)
        // and B, asking for A1 gives 3: A, A1 and B.
        found = CountStacking(doc, child, item, count) || found;
    }
    return found;
}
} // namespace

VrellPageItem::~VrellPageItem() = default;

// Any frame of a thread leads to the same result, the graphic frame around the thread's first
// frame. An item without text, or whose story has no frames, comes back as a plain handle on
// itself.
VrellPageItem VrellPageItem::FromFirstFrameOfThread(const VrellPageItem& frame)
{
    if (frame.IsTextFrame())
    {
        // Not null here, since IsTextFrame has just found a story through it.
        const host::Document* doc = frame.Doc();
        const auto frames = host::TextStories::GetFrames(*doc, host::TextStories::GetStory(*doc, frame.uid_));
        if (!frames.empty())
            return VrellPageItem(GetEnclosingGraphicFrameOf({frame.database_, frames.front()}));
    }
    return VrellPageItem(frame.database_, frame.uid_);
}

bool VrellPageItem::IsSkipped() const
{
    const host::Document* doc = Doc();
    return doc != nullptr && host::PageItems::IsSkipped(*doc, uid_);
}

bool VrellPageItem::IsGroup() const
{
    const host::Document* doc = Doc();
    return doc != nullptr && doc->GetType(uid_) == ObjectType::Group;
}

bool VrellPageItem::IsTextFrame() const
{
    const host::Document* doc = Doc();
    // Having a story is the test, not the object type; IsGraphicFrame is the remainder, frames
    // without one.
    return doc != nullptr && host::TextStories::GetStory(*doc, uid_) != host::kInvalidUID;
}

bool VrellPageItem::IsGraphicFrame() const
{
    const host::Document* doc = Doc();
    return doc != nullptr && doc->GetType(uid_) == ObjectType::Frame && !IsTextFrame();
}

bool VrellPageItem::IsInline() const
{
    const host::Document* doc = Doc();
    return doc != nullptr && host::TextStories::GetAnchorStory(*doc, uid_) != host::kInvalidUID;
}

bool VrellPageItem::IsAnchored() const
{
    return IsInline();
}

bool VrellPageItem::IsInTable() const
{
    const host::Document* doc = Doc();
    return doc != nullptr && host::Tables::FindCell(*doc, uid_) != host::kInvalidUID;
}

bool VrellPageItem::IsOnMasterPage() const
{
    const host::Document* doc = Doc();
    return doc != nullptr && host::Pages::IsMasterPage(*doc, host::Pages::GetOwner(*doc, uid_));
}

bool VrellPageItem::IsNested() const
{
    const host::Document* doc = Doc();
    // Looks at the direct parent only: an item in a group inside a frame does not count as nested.
    return doc != nullptr && doc->GetType(doc->GetParent(uid_)) == ObjectType::Frame;
}

bool VrellPageItem::IsInlineGraphic() const
{
    return IsInline() && !IsTextFrame();
}

host::UID VrellPageItem::GetPageUID() const
{
    const host::Document* doc = Doc();
    if (doc == nullptr)
        return host::kInvalidUID;
    const host::UID owner = host::Pages::GetOwner(*doc, uid_);
    if (owner == host::kInvalidUID)
        return host::kInvalidUID;
    // An item owned by a spread belongs to the page under its centre. With pages at 0 to 612 and
    // 612 to 1224, an item from 500 to 800 has its centre at 650 and goes to the second page.
    if (IsSpread(*doc, owner))
        return host::Pages::GetPageAt(*doc, owner, doc->GetBounds(uid_).getCentre());
    // An item on a master page has no page of its own, so GetPage is false for it as well.
    return host::Pages::IsMasterPage(*doc, owner) ? host::kInvalidUID : owner;
}

bool VrellPageItem::GetPage(VrellPage* page) const
{
    const host::UID uid = GetPageUID();
    if (uid == host::kInvalidUID)
        return false;
    // The output may be null when the caller only wants to know whether there is a page.
    if (page != nullptr)
        *page = VrellPage(database_, uid);
    return true;
}

// For anything but a frame the outputs keep their values, so callers should set them beforehand.
void VrellPageItem::GetDimensions(double& width, double& height) const
{
    const host::Document* doc = Doc();
    if (doc == nullptr || doc->GetType(uid_) != ObjectType::Frame)
        return;
    const auto b = host::Pages::GetInnerBounds(*doc, uid_);
    width = b.getWidth();
    height = b.getHeight();
}

PMRect VrellPageItem::GetInnerBounds() const
{
    const host::Document* doc = Doc();
    if (doc == nullptr || doc->GetType(uid_) != ObjectType::Frame)
        return {};
    const auto b = host::Pages::GetInnerBounds(*doc, uid_);
    return {b.getX(), b.getY(), b.getRight(), b.getBottom()};
}

// Gives the upright box around the item, measured from its page's top left corner. An item on no
// page still gives true, but its position is then in spread coordinates.
bool VrellPageItem::GetBoundsOnPage(double& x, double& y, double& width, double& height) const
{
    const host::Document* doc = Doc();
    if (doc == nullptr || !IsItem(doc->GetType(uid_)) ||
        host::Pages::GetSpreadOf(*doc, uid_) == host::kInvalidUID)
        return false;
    auto transform = host::Pages::InnerToSpread(*doc, uid_);
    if (const host::UID page = GetPageUID(); page != host::kInvalidUID)
    {
        const auto corner = host::Pages::GetInnerBounds(*doc, page)
                                .transformedBy(host::Pages::InnerToSpread(*doc, page))
                                .getTopLeft();
        // Added after the step into the spread, so the shift is in spread units. With the page
        // corner at (612, 0), an item at (650, 40) ends up at (38, 40).
        transform = transform.translated(-corner.x, -corner.y);
    }
    const auto b = host::Pages::GetInnerBounds(*doc, uid_).transformedBy(transform);
    x = b.getX();
    y = b.getY();
    width = b.getWidth();
    height = b.getHeight();
    return true;
}

// Counts from the spread downwards in hierarchy order, starting at 1 for the first child. The
// result is false, with a count of 0, when the item has no spread.
bool VrellPageItem::GetZOrder(int& count) const
{
    count = 0;
    const host::Document* doc = Doc();
    if (doc == nullptr)
        return false;
    const host::UID root = host::Pages::GetSpreadOf(*doc, uid_);
    if (root == host::kInvalidUID)
        return false;
    if (root == uid_)
    {
        count = 1;
        return true;
    }
    CountStacking(*doc, root, uid_, count);
    return true;
}

// Appends to the list. With `recurse`, a group is replaced by its contents at any depth: a group
// holding A and a group of B gives A and B, without it A and the inner group. Children of frames
// are not entered.
void VrellPageItem::GetChildren(std::vector<VrellPageItem>& children, bool recurse) const
{
    const host::Document* doc = Doc();
    if (doc == nullptr)
        return;
    for (host::UID child : HierarchyChildren(*doc, uid_))
    {
        VrellPageItem item(database_, child);
        if (recurse && item.IsGroup())
            item.GetChildren(children, true);
        else
            children.push_back(item);
    }
}

host::UIDRef VrellPageItem::GetFirstChild() const
{
    const host::Document* doc = Doc();
    if (doc == nullptr)
        return {};
    const auto children = HierarchyChildren(*doc, uid_);
    return children.empty() ? host::UIDRef{} : host::UIDRef{database_, children.front()};
}

bool VrellPageItem::GetParentFrame(VrellPageItem* frame, bool outermost) const
{
    // Starts as the null reference because that is how a fruitless search is recognised below.
    host::UIDRef found = gNull;
    GetEnclosingFrame(GetUIDRef(), found, outermost);
    if (found == gNull)
        return false;
    if (frame != nullptr)
        *frame = VrellPageItem(found);
    return true;
}

bool VrellPageItem::GetAnchor(VrellPageItem* anchor) const
{
    const host::Document* doc = Doc();
    const host::UID story =
        doc == nullptr ? host::kInvalidUID : host::TextStories::GetAnchorStory(*doc, uid_);
    if (story == host::kInvalidUID)
        return false;
    // The handle returned refers to the story the item is anchored in, not to a frame;
    // GetAnchorFrame gives the frame.
    if (anchor != nullptr)
        *anchor = VrellPageItem(database_, story);
    return true;
}

bool VrellPageItem::IsInsideInline() const
{
    const host::Document* doc = Doc();
    if (doc == nullptr)
        return false;
    // The walk begins with the item, so one that is itself anchored counts as inside an inline
    // too.
    for (host::UID at = uid_; at != host::kInvalidUID && at != host::Database::kRootUID;
         at = doc->GetParent(at))
        if (host::TextStories::GetAnchorStory(*doc, at) != host::kInvalidUID)
            return true;
    return false;
}

// Considers only the item's own anchor, unlike GetAnchoringFrame, which also tries its ancestors.
// Null also when the anchor's position falls in no frame.
host::UIDRef VrellPageItem::GetAnchorFrame() const
{
    if (!IsAnchored())
        return gNull;
    const host::Document* doc = Doc();
    const host::UID story = host::TextStories::GetAnchorStory(*doc, uid_);
    const host::UID frame =
        host::Composer::FrameOfPosition(*doc, story, host::TextStories::GetAnchorPosition(*doc, uid_));
    return frame == host::kInvalidUID ? gNull : host::UIDRef{database_, frame};
}

host::UID VrellPageItem::GetInlineUID() const
{
    // The anchored frame is its own inline object in this host.
    return IsInlineGraphic() ? uid_ : host::kInvalidUID;
}

// Appends in thread order, with each text frame replaced by the graphic frame around it, so the
// UIDs can differ from those the story lists.
void VrellPageItem::GetThreadedFrames(host::UIDList& frames) const
{
    if (!IsTextFrame())
        return;
    const host::Document* doc = Doc();
    frames.database = database_;
    for (host::UID frame : host::TextStories::GetFrames(*doc, host::TextStories::GetStory(*doc, uid_)))
        frames.uids.push_back(GetEnclosingGraphicFrameOf({database_, frame}).uid);
}

void VrellPageItem::SetLocked(bool lock)
{
    host::Document* doc = Doc();
    if (doc == nullptr)
        return;
    const host::UIDList items{database_, {uid_}};
    // The host is asked first whether this change is allowed; if not, nothing happens and the
    // caller is not told.
    if (lock ? host::PageItems::CanLock(*doc, items) : host::PageItems::CanUnlock(*doc, items))
        host::PageItems::SetLocked(*doc, items, lock);
}

void VrellPageItem::SetAltText(const std::string& utf8)
{
    if (host::Document* doc = Doc(); doc != nullptr && IsItem(doc->GetType(uid_)))
        host::PageItems::SetAltText(*doc, uid_, Utf8ToWide(utf8), 0);
}

std::wstring VrellPageItem::GetHyperlinkURL() const
{
    const host::Document* doc = Doc();
    if (doc == nullptr)
        return {};
    const host::UID destination =
        host::Hyperlinks::GetDestination(*doc, host::Hyperlinks::FindHyperlinkOfItem(*doc, uid_));
    // Only destinations of the URL kind have an address to give; other kinds count as no link.
    if (destination == host::kInvalidUID ||
        host::Hyperlinks::GetKind(*doc, destination) != host::DestinationKind::URL)
        return {};
    return host::Hyperlinks::GetURL(*doc, destination);
}

void VrellPageItem::ApplyColourSwatch(uint32_t rgb)
{
    host::Document* doc = Doc();
    if (doc == nullptr)
        return;
    // Opened before the swatch is looked up, because that may add one to the document; the
    // addition and the fill then fall within one sequence.
    host::CommandSequence sequence(*doc, "Apply Swatch");
    if (const host::UID swatch = FindOrMakeColourSwatch(GetDocumentRef(), rgb); swatch != host::kInvalidUID)
        host::PageItems::SetFill(*doc, uid_, swatch);
}

void VrellPageItem::ReplaceTexts(const std::map<std::wstring, std::wstring>& texts)
{
    if (!IsTextFrame())
        return;
    // Works on the whole story, so tags in other frames of the thread are reached too. They are
    // handled in the map's key order, each on the text the previous one left.
    const host::UIDRef story = GetStoryOfFrame(GetUIDRef());
    for (const auto& [tag, text] : texts)
        ReplaceTagInStory(tag, text, story);
}

int VrellPageItem::QueryContentInfo() const
{
    // Gives the host's content kind as a plain integer, and 0 for a missing item or one that is
    // not a frame.
    const host::Document* doc = Doc();
    return doc != nullptr && doc->GetType(uid_) == ObjectType::Frame
               ? static_cast<int>(doc->GetFrameContent(uid_))
               : 0;
}
