/*
 * Keeps a detached copy of page items and turns it into new objects in a document. Copy fills
 * scrap_ through ObjectCopier; both paste methods go through PasteUnder, which creates the objects
 * first and only then sets their layer and position. No paste method clears scrap_, so the same
 * content can be pasted repeatedly. The busy flag is tested by Copy alone.
 */
#include "host/model/PageItemClipboard.h"

#include "host/kernel/CommandSequence.h"
#include "host/kernel/HostError.h"
#include "host/kernel/HostErrorCode.h"
#include "host/model/LayoutIds.h"
#include "host/model/Links.h"
#include "host/model/ObjectCopier.h"
#include "host/model/PageItems.h"
#include "host/model/Pages.h"

#include <algorithm>

namespace host
{
namespace
{
namespace L = layout;

bool IsItemType(ObjectType t)
{
    return t == ObjectType::Frame || t == ObjectType::Group || t == ObjectType::Graphic;
}
} // namespace

int32_t PageItemClipboard::Copy(const Document& doc, const std::vector<UID>& items)
{
    if (busy_)
        return kLocked;
    // Every type is checked before scrap_ is assigned, so a refused copy leaves the previous
    // content in place.
    for (UID item : items)
        if (!IsItemType(doc.GetType(item)))
            throw HostError("only page items can be copied");
    scrap_ = ObjectCopier::Capture(doc, items);
    return kSuccess;
}

int PageItemClipboard::GetItemCount() const
{
    return ObjectCopier::CountObjects(scrap_);
}

void PageItemClipboard::Clear()
{
    scrap_ = juce::ValueTree("Scrap");
}

std::vector<UID> PageItemClipboard::PasteUnder(Document& doc, UID parent, UID layer, double dx, double dy)
{
    std::vector<UID> pasted;
    if (IsEmpty())
        return pasted;
    pasted = ObjectCopier::Paste(doc, scrap_, parent);
    for (UID item : pasted)
    {
        // With an invalid layer the layer step is skipped, which PasteInto relies on.
        if (layer != kInvalidUID)
            PageItems::MoveToLayer(doc, item, layer);
        if (dx != 0.0 || dy != 0.0)
            Pages::Move(doc, item, dx, dy);
    }
    return pasted;
}

std::vector<UID> PageItemClipboard::Paste(Document& doc, UID spread, UID layer, double dx, double dy)
{
    CommandSequence sequence(doc, "Paste");
    auto pasted = PasteUnder(doc, spread, layer, dx, dy);
    std::reverse(pasted.begin(), pasted.end());
    return pasted;
}

std::vector<UID> PageItemClipboard::PasteInto(Document& doc, UID frame)
{
    // Checked before the old graphic is deleted, so a wrong target leaves the document untouched.
    if (doc.GetType(frame) != ObjectType::Frame)
        throw HostError("items can only be pasted into a frame");
    CommandSequence sequence(doc, "Paste Into");
    if (const UID graphic = Links::GetGraphic(doc, frame); graphic != kInvalidUID)
        PageItems::DeleteItems(doc, {graphic});
    auto pasted = PasteUnder(doc, frame, kInvalidUID, 0.0, 0.0);
    // Only a pasted top-level graphic changes the frame's content kind; pasted frames or groups
    // leave it as it was.
    for (UID uid : pasted)
        if (doc.GetType(uid) == ObjectType::Graphic)
            doc.SetProperty(frame, L::frameContent, static_cast<int>(FrameContent::Graphic));
    return pasted;
}
} // namespace host
