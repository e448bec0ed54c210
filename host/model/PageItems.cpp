/*
 * Reads and writes page-item state as properties on the document's nodes and deletes items
 * together with their dependants. Getters go through Find with a default, so a property that was
 * never set reads as false, zero or empty text. Setters go through SetProperty, several of them
 * inside a named CommandSequence. Deletion is the one involved path: DeleteItems opens the
 * sequence and DeleteOne works through each item from the inside out.
 */
#include "host/model/PageItems.h"

#include "host/kernel/CommandSequence.h"
#include "host/model/LayoutIds.h"
#include "host/model/Links.h"
#include "host/text/TextStories.h"

#include <algorithm>

namespace host
{
namespace
{
namespace L = layout;

bool Flag(const Document& doc, UID uid, const juce::Identifier& name)
{
    return static_cast<bool>(doc.Find(uid).getProperty(name, false));
}

UID UIDProperty(const Document& doc, UID uid, const juce::Identifier& name)
{
    return L::VarUID(doc.Find(uid).getProperty(name, 0));
}

void DeleteOne(Document& doc, UID item)
{
    // An item may already be gone here, because it was listed twice or sat inside a group that was
    // deleted earlier in the same call.
    if (!doc.Contains(item))
        return;
    // Nested items go before their container, so each one's links and stories are still reachable
    // through it when they are cleaned up.
    for (UID child : doc.GetChildren(item))
    {
        const auto t = doc.GetType(child);
        if (t == ObjectType::Frame || t == ObjectType::Group || t == ObjectType::Graphic)
            DeleteOne(doc, child);
    }
    if (doc.GetType(item) == ObjectType::Graphic)
        Links::RemoveLinksOf(doc, item);
    // When UnlinkFrame returns false, the story found before the call is deleted. Otherwise the
    // story is looked up again after unlinking, and the one the frame then has is deleted, so the
    // thread it left keeps its text.
    if (const UID story = TextStories::GetStory(doc, item); story != kInvalidUID)
    {
        if (!TextStories::UnlinkFrame(doc, item))
            doc.DeleteObject(story);
        else
            doc.DeleteObject(TextStories::GetStory(doc, item));
    }
    // An attached story is looked up separately from the frame's own text and must go while the
    // item still exists to find it by.
    if (const UID attached = TextStories::GetAttachedStory(doc, item); attached != kInvalidUID)
        doc.DeleteObject(attached);
    doc.DeleteObject(item);
}
} // namespace

bool PageItems::IsLocked(const Document& doc, UID item)
{
    return Flag(doc, item, L::locked);
}

// One unlocked item is enough, so a mixed selection can be both locked and unlocked. An empty
// list, or one with only missing items, gives false.
bool PageItems::CanLock(const Document& doc, const UIDList& items)
{
    return std::any_of(items.uids.begin(), items.uids.end(),
                       [&](UID u) { return doc.Contains(u) && !IsLocked(doc, u); });
}

bool PageItems::CanUnlock(const Document& doc, const UIDList& items)
{
    return std::any_of(items.uids.begin(), items.uids.end(),
                       [&](UID u) { return doc.Contains(u) && IsLocked(doc, u); });
}

void PageItems::SetLocked(Document& doc, const UIDList& items, bool locked)
{
    CommandSequence sequence(doc, locked ? "Lock" : "Unlock");
    for (UID item : items.uids)
        doc.SetProperty(item, L::locked, locked);
}

std::pair<bool, bool> PageItems::GetContentLocks(const Document& doc, UID uid)
{
    return {Flag(doc, uid, L::contentLock1), Flag(doc, uid, L::contentLock2)};
}

void PageItems::SetContentLocks(Document& doc, UID uid, bool first, bool second)
{
    CommandSequence sequence(doc, "Content Lock");
    doc.SetProperty(uid, L::contentLock1, first);
    doc.SetProperty(uid, L::contentLock2, second);
}

UID PageItems::FindLayer(const Document& doc, const std::wstring& name)
{
    // The comparison is exact, and with duplicate names the first layer in document order wins.
    for (UID layer : doc.GetLayers())
        if (doc.GetObjectName(layer) == name)
            return layer;
    return kInvalidUID;
}

UID PageItems::GetActiveLayer(const Document& doc)
{
    const UID layer = UIDProperty(doc, Database::kRootUID, L::activeLayer);
    // The stored UID may be unset or no longer name a layer, so its type is checked before it is
    // returned.
    return doc.GetType(layer) == ObjectType::Layer ? layer : kInvalidUID;
}

void PageItems::MoveToLayer(Document& doc, UID item, UID layer)
{
    CommandSequence sequence(doc, "Move to Layer");
    doc.SetProperty(item, L::layer, L::UIDVar(layer));
    // Only frames and groups are followed. A graphic inside a frame gets no layer of its own here.
    for (UID child : doc.GetChildren(item))
        if (const auto t = doc.GetType(child); t == ObjectType::Frame || t == ObjectType::Group)
            MoveToLayer(doc, child, layer);
}

bool PageItems::IsOnGuideLayer(const Document& doc, UID item)
{
    return Flag(doc, item, L::guideLayer);
}

void PageItems::SetOnGuideLayer(Document& doc, UID item, bool guide)
{
    doc.SetProperty(item, L::guideLayer, guide);
}

UID PageItems::GetFill(const Document& doc, UID item)
{
    return UIDProperty(doc, item, L::fill);
}

void PageItems::SetFill(Document& doc, UID item, UID swatch)
{
    doc.SetProperty(item, L::fill, L::UIDVar(swatch));
}

UID PageItems::GetStroke(const Document& doc, UID item)
{
    return UIDProperty(doc, item, L::stroke);
}

double PageItems::GetStrokeWeight(const Document& doc, UID item)
{
    return static_cast<double>(doc.Find(item).getProperty(L::strokeWeight, 0.0));
}

std::wstring PageItems::GetAltText(const Document& doc, UID item)
{
    // The std::wstring is built before the temporary juce::String dies; keeping the raw pointer
    // past this statement would leave it dangling.
    return doc.Find(item).getProperty(L::altText).toString().toWideCharPointer();
}

void PageItems::SetAltText(Document& doc, UID item, const std::wstring& text, int source)
{
    CommandSequence sequence(doc, "Alt Text");
    doc.SetProperty(item, L::altTextSource, source);
    doc.SetProperty(item, L::altText, juce::String(text.c_str()));
}

bool PageItems::IsSkipped(const Document& doc, UID item)
{
    return Flag(doc, item, L::skipped);
}

void PageItems::SetSkipped(Document& doc, UID item, bool skipped)
{
    doc.SetProperty(item, L::skipped, skipped);
}

void PageItems::DeleteItems(Document& doc, const std::vector<UID>& items)
{
    if (items.empty())
        return;
    CommandSequence sequence(doc, "Delete");
    for (UID item : items)
        DeleteOne(doc, item);
}
} // namespace host
