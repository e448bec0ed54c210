/*
 * Gives the UID-addressed tree of Database the shape of a page layout: typed nodes under one root,
 * with names, bounds, layers and masters held as properties. Lists of layers, spreads, pages and
 * items are not cached; they are rebuilt from the tree's child order at each call, so that order
 * is the document order. Where a change needs objects of a given kind, their types are checked
 * before the first write. Methods that make several writes hold a CommandSequence across them, so
 * that undo takes them back together. Links between objects, such as a frame's layer, are stored
 * as UIDs.
 */
#include "host/model/Document.h"

#include "host/kernel/CommandSequence.h"
#include "host/kernel/HostError.h"

#include <algorithm>

#include <fmt/format.h>

namespace host
{
namespace
{
namespace type
{
// TypeOf compares these strings with the nodes of adopted trees, so changing one makes such nodes
// in existing trees read as Unknown.
const juce::Identifier document{"Document"};
const juce::Identifier layer{"Layer"};
const juce::Identifier masterSpread{"MasterSpread"};
const juce::Identifier spread{"Spread"};
const juce::Identifier page{"Page"};
const juce::Identifier frame{"Frame"};
const juce::Identifier group{"Group"};
const juce::Identifier story{"Story"};
const juce::Identifier graphic{"Graphic"};
const juce::Identifier table{"Table"};
const juce::Identifier tableRow{"TableRow"};
const juce::Identifier tableColumn{"TableColumn"};
const juce::Identifier tableCell{"TableCell"};
const juce::Identifier footnote{"Footnote"};
} // namespace type

// Keys in the stored tree. After a rename, values under the old key are no longer found and the
// getters return their fallbacks without an error.
const juce::Identifier nameId{"name"};
const juce::Identifier leftId{"left"};
const juce::Identifier topId{"top"};
const juce::Identifier widthId{"width"};
const juce::Identifier heightId{"height"};
const juce::Identifier layerId{"layer"};
const juce::Identifier contentId{"content"};
const juce::Identifier masterId{"appliedMaster"};

// An invalid tree has an empty type and falls through to Unknown, as does a black-box node. A new
// ObjectType needs an identifier above and a branch here.
ObjectType TypeOf(const juce::ValueTree& node)
{
    const auto t = node.getType();
    if (t == type::document)
        return ObjectType::Document;
    if (t == type::layer)
        return ObjectType::Layer;
    if (t == type::masterSpread)
        return ObjectType::MasterSpread;
    if (t == type::spread)
        return ObjectType::Spread;
    if (t == type::page)
        return ObjectType::Page;
    if (t == type::frame)
        return ObjectType::Frame;
    if (t == type::group)
        return ObjectType::Group;
    if (t == type::story)
        return ObjectType::Story;
    if (t == type::graphic)
        return ObjectType::Graphic;
    if (t == type::table)
        return ObjectType::Table;
    if (t == type::tableRow)
        return ObjectType::TableRow;
    if (t == type::tableColumn)
        return ObjectType::TableColumn;
    if (t == type::tableCell)
        return ObjectType::TableCell;
    if (t == type::footnote)
        return ObjectType::Footnote;
    return ObjectType::Unknown;
}

// Four separate writes, each its own undo step outside a sequence, so callers open a
// CommandSequence first.
void StoreBounds(Database& db, UID uid, const Bounds& b)
{
    db.SetProperty(uid, leftId, b.getX());
    db.SetProperty(uid, topId, b.getY());
    db.SetProperty(uid, widthId, b.getWidth());
    db.SetProperty(uid, heightId, b.getHeight());
}

// A missing side reads as 0, so an object that was never given bounds yields an empty rectangle at
// the origin.
Bounds ReadBounds(const Database& db, UID uid)
{
    return {static_cast<double>(db.GetProperty(uid, leftId, 0.0)),
            static_cast<double>(db.GetProperty(uid, topId, 0.0)),
            static_cast<double>(db.GetProperty(uid, widthId, 0.0)),
            static_cast<double>(db.GetProperty(uid, heightId, 0.0))};
}

// The string is read up to its first null character; anything after an embedded null is dropped.
juce::var WideVar(const std::wstring& text)
{
    return juce::String(text.c_str());
}

bool IsPageItem(ObjectType t)
{
    return t == ObjectType::Frame || t == ObjectType::Group;
}
} // namespace

Document::Document(std::wstring name) : Database(type::document), name_(std::move(name)) {}

// The base class adopts the tree before its type can be tested. Throwing from the body still
// destroys the base and the members already built.
Document::Document(std::wstring name, juce::ValueTree root)
    : Database(std::move(root)), name_(std::move(name))
{
    if (!GetRoot().hasType(type::document))
        throw HostError("the database is not a document");
}

ObjectType Document::GetType(UID uid) const
{
    auto node = Find(uid);
    return node.isValid() ? TypeOf(node) : ObjectType::Unknown;
}

UID Document::GetParent(UID uid) const
{
    auto node = Find(uid);
    return node.isValid() ? GetUID(node.getParent()) : kInvalidUID;
}

// Children without a UID, such as black-box nodes, are left out, so positions in this list can
// differ from child indexes in the tree.
std::vector<UID> Document::GetChildren(UID uid) const
{
    std::vector<UID> children;
    auto node = Find(uid);
    for (const auto& child : node)
        if (UID c = GetUID(child); c != kInvalidUID)
            children.push_back(c);
    return children;
}

// Results keep the child order. An unknown parent gives an invalid tree, which has no children,
// and so an empty list rather than an error.
std::vector<UID> Document::ChildrenOfType(UID parent, std::initializer_list<ObjectType> types) const
{
    std::vector<UID> result;
    for (const auto& child : Find(parent))
        if (std::find(types.begin(), types.end(), TypeOf(child)) != types.end())
            result.push_back(GetUID(child));
    return result;
}

// The text in what completes the message: UID 7 with "a page" gives "UID 7 is not a page". An
// unknown UID has type Unknown and fails here too.
void Document::ExpectType(UID uid, std::initializer_list<ObjectType> types, const char* what) const
{
    if (std::find(types.begin(), types.end(), GetType(uid)) == types.end())
        throw HostError(fmt::format("UID {} is not {}", uid, what));
}

UID Document::CreateLayer(const std::wstring& name)
{
    CommandSequence sequence(*this, "New Layer");
    // The new layer goes right after the last one. With root children layer, layer, spread, the
    // last layer is at 1, so the index is 2 and the spread moves to 3.
    const auto layers = GetLayers();
    // Layers stand before every spread so that the root's child order stays readable.
    const int index = layers.empty() ? 0 : GetRoot().indexOf(Find(layers.back())) + 1;
    const UID uid = CreateObject(kRootUID, type::layer, index);
    SetProperty(uid, nameId, WideVar(name));
    return uid;
}

std::vector<UID> Document::GetLayers() const
{
    return ChildrenOfType(kRootUID, {ObjectType::Layer});
}

UID Document::CreateMasterSpread(const std::wstring& name)
{
    CommandSequence sequence(*this, "New Master");
    const UID uid = CreateObject(kRootUID, type::masterSpread);
    SetProperty(uid, nameId, WideVar(name));
    return uid;
}

std::vector<UID> Document::GetMasterSpreads() const
{
    return ChildrenOfType(kRootUID, {ObjectType::MasterSpread});
}

// The index counts spreads, not root children. It is a single change, so it needs no sequence to
// be one undo step.
UID Document::CreateSpread(int index)
{
    const auto spreads = GetSpreads();
    int at = -1;
    // The new spread takes the tree position of the one now at that index. With root children
    // layer, master, spread, spread, index 1 becomes position 3. A negative or too large index
    // leaves -1, the default of CreateObject.
    if (index >= 0 && index < static_cast<int>(spreads.size()))
        at = GetRoot().indexOf(Find(spreads[static_cast<std::size_t>(index)]));
    return CreateObject(kRootUID, type::spread, at);
}

std::vector<UID> Document::GetSpreads() const
{
    return ChildrenOfType(kRootUID, {ObjectType::Spread});
}

UID Document::AddPage(UID spreadOrMaster, const Bounds& bounds)
{
    // Checked before the sequence opens, so a rejected call leaves no undo step behind.
    ExpectType(spreadOrMaster, {ObjectType::Spread, ObjectType::MasterSpread}, "a spread");
    CommandSequence sequence(*this, "Add Page");
    const UID uid = CreateObject(spreadOrMaster, type::page);
    StoreBounds(*this, uid, bounds);
    return uid;
}

std::vector<UID> Document::GetPages(UID spreadOrMaster) const
{
    return ChildrenOfType(spreadOrMaster, {ObjectType::Page});
}

std::vector<UID> Document::GetAllPages() const
{
    std::vector<UID> pages;
    for (UID spread : GetSpreads())
        for (UID page : GetPages(spread))
            pages.push_back(page);
    return pages;
}

void Document::SetAppliedMaster(UID page, UID masterSpread)
{
    ExpectType(page, {ObjectType::Page}, "a page");
    // kInvalidUID skips the type check and is stored as it is, which is how a page is left without
    // a master.
    if (masterSpread != kInvalidUID)
        ExpectType(masterSpread, {ObjectType::MasterSpread}, "a master spread");
    SetProperty(page, masterId, static_cast<juce::int64>(masterSpread));
}

// A page that was never given a master reads as 0.
UID Document::GetAppliedMaster(UID page) const
{
    return static_cast<UID>(static_cast<juce::int64>(GetProperty(page, masterId, 0)));
}

UID Document::CreateFrame(UID parent, UID layer, const Bounds& bounds, FrameContent content)
{
    ExpectType(parent,
               {ObjectType::Spread, ObjectType::MasterSpread, ObjectType::Group, ObjectType::Story,
                ObjectType::TableCell},
               "a spread, group, story or table cell");
    ExpectType(layer, {ObjectType::Layer}, "a layer");
    CommandSequence sequence(*this, "New Frame");
    const UID uid = CreateObject(parent, type::frame);
    StoreBounds(*this, uid, bounds);
    SetProperty(uid, layerId, static_cast<juce::int64>(layer));
    SetProperty(uid, contentId, static_cast<int>(content));
    return uid;
}

// The whole list is checked before anything changes, so a bad item leaves the tree as it was. The
// type check also catches an unknown first item, whose parent would be kInvalidUID.
UID Document::CreateGroup(const std::vector<UID>& items)
{
    if (items.empty())
        throw HostError("a group needs at least one item");
    const UID parent = GetParent(items.front());
    for (UID item : items)
    {
        if (!IsPageItem(GetType(item)))
            throw HostError(fmt::format("UID {} is not a page item", item));
        if (GetParent(item) != parent)
            throw HostError("grouped items must share one parent");
    }
    CommandSequence sequence(*this, "Group");
    // The place is that of the first item listed, not the lowest in the tree. For children A, B, C
    // and items B, C the index is 1: the group goes in before B, then B and C move into it,
    // leaving A, group.
    const int at = Find(parent).indexOf(Find(items.front()));
    const UID group = CreateObject(parent, type::group, at);
    // The group takes the first item's layer; the items keep their own layer values.
    SetProperty(group, layerId, static_cast<juce::int64>(GetItemLayer(items.front())));
    for (UID item : items)
        MoveObject(item, group);
    return group;
}

void Document::Ungroup(UID group)
{
    ExpectType(group, {ObjectType::Group}, "a group");
    CommandSequence sequence(*this, "Ungroup");
    const UID parent = GetParent(group);
    // Each item goes in just before the group, which is pushed along. For A, group(B, C), D the
    // index starts at 1: B lands at 1, C at 2, and deleting the group leaves A, B, C, D.
    // GetPageItems returns a copy, so moving items does not disturb the loop.
    int at = Find(parent).indexOf(Find(group));
    for (UID item : GetPageItems(group))
        MoveObject(item, parent, at++);
    DeleteObject(group);
}

std::vector<UID> Document::GetPageItems(UID spreadOrGroup) const
{
    return ChildrenOfType(spreadOrGroup, {ObjectType::Frame, ObjectType::Group});
}

// A group stores no bounds; they are worked out from its items, through nested groups, at each
// call. An empty group gives an empty rectangle.
Bounds Document::GetBounds(UID uid) const
{
    if (GetType(uid) != ObjectType::Group)
        return ReadBounds(*this, uid);
    Bounds united;
    bool first = true;
    for (UID child : GetPageItems(uid))
    {
        // Items at (10, 10) sized 20 by 20 and at (50, 0) sized 10 by 10 unite to (10, 0) sized 50
        // by 30.
        united = first ? GetBounds(child) : united.getUnion(GetBounds(child));
        first = false;
    }
    return united;
}

// Groups are refused because GetBounds would ignore anything stored on them; to move a group, move
// its items.
void Document::SetBounds(UID uid, const Bounds& bounds)
{
    ExpectType(uid, {ObjectType::Page, ObjectType::Frame, ObjectType::Graphic}, "a page, frame or graphic");
    CommandSequence sequence(*this, "Move");
    StoreBounds(*this, uid, bounds);
}

UID Document::GetItemLayer(UID item) const
{
    return static_cast<UID>(static_cast<juce::int64>(GetProperty(item, layerId, 0)));
}

// A frame without the property reads as 0, which is Unassigned.
FrameContent Document::GetFrameContent(UID frame) const
{
    return static_cast<FrameContent>(static_cast<int>(GetProperty(frame, contentId, 0)));
}

std::wstring Document::GetObjectName(UID uid) const
{
    // The pointer belongs to a temporary string that lives until the end of this statement, so the
    // text must be copied into the result here. A missing name gives an empty string.
    return GetProperty(uid, nameId).toString().toWideCharPointer();
}

void Document::SetObjectName(UID uid, const std::wstring& name)
{
    SetProperty(uid, nameId, WideVar(name));
}
uint32_t Document::GetSaveAsSetting() const
{
    return static_cast<uint32_t>(static_cast<juce::int64>(GetProperty(kRootUID, "saveAsSetting", 0)));
}

void Document::SetSaveAsSetting(uint32_t value)
{
    // Widening to 64 bits keeps values with the top bit set positive: 0x80000000 is stored as
    // 2147483648, and the getter narrows it back unchanged.
    SetProperty(kRootUID, "saveAsSetting", static_cast<juce::int64>(value));
}
} // namespace host
