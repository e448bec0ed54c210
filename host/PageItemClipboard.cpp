/*
 * Copies page items into a detached scrap tree and builds new objects from it on paste. The scrap
 * has three parts: the items, the root-level objects they depend on, and the names behind swatch
 * and style UIDs. A UID has no meaning in another document, so a paste first creates all objects
 * while recording old against new UIDs, and then copies the properties with their references
 * rewritten. Swatches and styles are matched by name in the target or created there.
 */
#include "PageItemClipboard.h"

#include "CommandSequence.h"
#include "HostError.h"
#include "HostErrorCode.h"
#include "LayoutIds.h"
#include "Links.h"
#include "PageItems.h"
#include "Pages.h"
#include "TextStories.h"
#include "TextStyles.h"

#include <algorithm>
#include <map>
#include <set>

namespace host
{
namespace
{
namespace L = layout;

const juce::Identifier itemsNode{"Items"}, ownedNode{"Owned"}, namesNode{"Names"}, nameEntry{"Name"};
const juce::Identifier colourOf{"colourOf"};

bool IsItemType(ObjectType t)
{
    return t == ObjectType::Frame || t == ObjectType::Group || t == ObjectType::Graphic;
}

// Root-level objects an item needs: its story (and the story's links), its graphic's links
// and their resources.
void CollectOwned(const Document& doc, UID item, std::set<UID>& owned)
{
    auto addLinks = [&](UID content)
    {
        for (UID link : Links::GetLinks(doc, content))
        {
            owned.insert(link);
            owned.insert(Links::GetResource(doc, link));
        }
    };
    // The insertion reports false for a story already collected, so threaded frames that share a
    // story walk it only once.
    if (const UID story = TextStories::GetStory(doc, item);
        story != kInvalidUID && owned.insert(story).second)
    {
        addLinks(story);
        for (const auto& child : doc.Find(story))
            if (const UID c = doc.GetUID(child); IsItemType(doc.GetType(c)))
                CollectOwned(doc, c, owned);
    }
    if (doc.GetType(item) == ObjectType::Graphic)
        addLinks(item);
    for (UID child : doc.GetChildren(item))
        if (IsItemType(doc.GetType(child)))
            CollectOwned(doc, child, owned);
}

// The old UID is the key for the lookup on paste, the name is what is searched for in the target.
// A UID that is invalid or gone leaves no entry, and Swatch and Style then use their fallbacks.
void RecordName(const Document& doc, juce::ValueTree& names, UID uid, bool swatch)
{
    if (uid == kInvalidUID || !doc.Contains(uid))
        return;
    juce::ValueTree entry(nameEntry);
    entry.setProperty(ids::uid, static_cast<juce::int64>(uid), nullptr);
    entry.setProperty(L::name, juce::String(doc.GetObjectName(uid).c_str()), nullptr);
    if (swatch)
        entry.setProperty(colourOf, static_cast<juce::int64>(Swatches::GetColour(doc, uid)), nullptr);
    names.appendChild(entry, nullptr);
}

// The node comes from the copied tree, but fill, stroke and runs are read from doc through its
// UID, so doc must still hold the originals. Nodes without a UID are only passed through to their
// children.
void RecordNames(const Document& doc, const juce::ValueTree& node, juce::ValueTree& names)
{
    const UID uid = doc.GetUID(node);
    if (uid != kInvalidUID)
    {
        RecordName(doc, names, PageItems::GetFill(doc, uid), true);
        RecordName(doc, names, PageItems::GetStroke(doc, uid), true);
        if (node.hasType(L::type::story))
            for (const auto& run : TextStories::GetStyleRuns(doc, uid))
                RecordName(doc, names, run.style, false);
    }
    for (const auto& child : node)
        RecordNames(doc, child, names);
}

// Works in two passes: Create for each object, then one Finish. A frame can name a story that is
// created after it, so references are rewritten only when all objects exist.
class Paster
{
public:
    Paster(Document& doc, const juce::ValueTree& names) : doc_(doc), names_(names) {}

    UID Create(const juce::ValueTree& source, UID parent)
    {
        const UID uid = doc_.CreateObject(parent, source.getType());
        map_[static_cast<UID>(static_cast<juce::int64>(source.getProperty(ids::uid)))] = uid;
        pending_.emplace_back(source, uid);
        // Children without a UID get no object of their own; Finish takes the black box data among
        // them from source.
        for (const auto& child : source)
            if (child.hasProperty(ids::uid))
                Create(child, uid);
        return uid;
    }

    void Finish()
    {
        for (const auto& [source, uid] : pending_)
        {
            for (int i = 0; i < source.getNumProperties(); ++i)
            {
                const auto name = source.getPropertyName(i);
                if (name == ids::uid || name == ids::nextUID)
                    continue;
                doc_.SetProperty(uid, name, Remap(name, source.getProperty(name)));
            }
            for (const auto& child : source)
                if (child.hasType(ids::blackBox))
                    if (const auto* data = child.getProperty(ids::data).getBinaryData())
                        doc_.SetBlackBoxData(
                            uid, static_cast<uint32_t>(static_cast<juce::int64>(child.getProperty(ids::key))),
                            *data);
        }
    }

private:
    // A reference to something that was not copied becomes kInvalidUID instead of keeping the old
    // number, which could belong to a different object in the target.
    UID Mapped(UID old) const
    {
        auto it = map_.find(old);
        return it == map_.end() ? kInvalidUID : it->second;
    }

    juce::ValueTree NameOf(UID old) const
    {
        for (const auto& entry : names_)
            if (static_cast<UID>(static_cast<juce::int64>(entry.getProperty(ids::uid))) == old)
                return entry;
        return {};
    }

    // An existing swatch of the same name wins even if its colour differs, so the pasted item
    // takes the target's colour.
    UID Swatch(UID old)
    {
        const auto entry = NameOf(old);
        if (!entry.isValid())
            return kInvalidUID;
        const std::wstring name = entry.getProperty(L::name).toString().toWideCharPointer();
        if (UID found = Swatches::FindByName(doc_, name); found != kInvalidUID)
            return found;
        return Swatches::CreateSwatch(
            doc_, name, static_cast<uint32_t>(static_cast<juce::int64>(entry.getProperty(colourOf))));
    }

    // A style without a recorded name becomes the basic style. One that the target lacks is
    // created in the root group from its name alone.
    UID Style(UID old)
    {
        const auto entry = NameOf(old);
        const auto defaults = TextStyles::EnsureDefaults(doc_);
        if (!entry.isValid())
            return defaults.basic;
        const std::wstring name = entry.getProperty(L::name).toString().toWideCharPointer();
        const UID found = TextStyles::FindStyle(doc_, name);
        return found != kInvalidUID ? found
                                    : TextStyles::CreateStyle(doc_, TextStyles::GetRootGroup(doc_), name);
    }

    juce::var Remap(const juce::Identifier& name, const juce::var& value)
    {
        if (name == L::story || name == L::link || name == L::resource || name == L::content)
            return L::UIDVar(Mapped(L::VarUID(value)));
        if (name == L::fill || name == L::stroke)
            return L::UIDVar(Swatch(L::VarUID(value)));
        // Frames that were not copied drop out of the thread: with 12 mapped to 40 and 15 not
        // copied, "12 15" becomes "40".
        if (name == L::frames)
        {
            juce::StringArray out;
            for (const auto& token : juce::StringArray::fromTokens(value.toString(), " ", ""))
                if (UID mapped = Mapped(static_cast<UID>(token.getLargeIntValue())); mapped != kInvalidUID)
                    out.add(juce::String(static_cast<juce::int64>(mapped)));
            return out.joinIntoString(" ");
        }
        // Only the part after the colon changes: with style 7 turned into 21, "5:7" becomes
        // "5:21". The lengths stay, so they still fit the copied text.
        if (name == L::runs)
        {
            juce::StringArray out;
            for (const auto& token : juce::StringArray::fromTokens(value.toString(), ";", ""))
                out.add(token.upToFirstOccurrenceOf(":", true, false) +
                        juce::String(static_cast<juce::int64>(Style(static_cast<UID>(
                            token.fromFirstOccurrenceOf(":", false, false).getLargeIntValue())))));
            return out.joinIntoString(";");
        }
        return value;
    }

    Document& doc_;
    juce::ValueTree names_;
    std::map<UID, UID> map_;
    std::vector<std::pair<juce::ValueTree, UID>> pending_;
};
} // namespace

int32_t PageItemClipboard::Copy(const Document& doc, const std::vector<UID>& items)
{
    if (busy_)
        return kLocked;
    juce::ValueTree scrap("Scrap"), copied(itemsNode), owned(ownedNode), names(namesNode);
    std::set<UID> ownedUIDs;
    for (UID item : items)
    {
        if (!IsItemType(doc.GetType(item)))
            throw HostError("only page items can be copied");
        copied.appendChild(doc.Find(item).createCopy(), nullptr);
        CollectOwned(doc, item, ownedUIDs);
    }
    // The set holds each object once, however many items share it.
    for (UID uid : ownedUIDs)
        if (uid != kInvalidUID)
            owned.appendChild(doc.Find(uid).createCopy(), nullptr);
    RecordNames(doc, copied, names);
    RecordNames(doc, owned, names);
    scrap.appendChild(copied, nullptr);
    scrap.appendChild(owned, nullptr);
    scrap.appendChild(names, nullptr);
    // Replaced only when the new scrap is complete, so the exception above leaves the previous one
    // in place.
    scrap_ = scrap;
    return kSuccess;
}

// Counts the top-level items, not their children or the owned objects. After Clear there is no
// such node and the count is 0.
int PageItemClipboard::GetItemCount() const
{
    return scrap_.getChildWithName(itemsNode).getNumChildren();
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
    Paster paster(doc, scrap_.getChildWithName(namesNode));
    for (const auto& item : scrap_.getChildWithName(itemsNode))
        pasted.push_back(paster.Create(item, parent));
    for (const auto& object : scrap_.getChildWithName(ownedNode))
        paster.Create(object, Database::kRootUID);
    // Items and owned objects can refer to each other, so Finish waits for both loops. It writes
    // the copied property values; layer and offset are then applied on top of them.
    paster.Finish();
    for (UID item : pasted)
    {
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
    // The list handed back starts with the item that was copied last.
    std::reverse(pasted.begin(), pasted.end());
    return pasted;
}

std::vector<UID> PageItemClipboard::PasteInto(Document& doc, UID frame)
{
    if (doc.GetType(frame) != ObjectType::Frame)
        throw HostError("items can only be pasted into a frame");
    CommandSequence sequence(doc, "Paste Into");
    if (const UID graphic = Links::GetGraphic(doc, frame); graphic != kInvalidUID)
        PageItems::DeleteItems(doc, {graphic});
    auto pasted = PasteUnder(doc, frame, kInvalidUID, 0.0, 0.0);
    // Only a pasted graphic changes the frame's content kind; frames and groups leave it as it is.
    for (UID uid : pasted)
        if (doc.GetType(uid) == ObjectType::Graphic)
            doc.SetProperty(frame, L::frameContent, static_cast<int>(FrameContent::Graphic));
    return pasted;
}
} // namespace host
