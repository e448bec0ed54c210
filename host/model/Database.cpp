/*
 * Keeps a tree of objects that are found by UID through index_, with undo and a record of changes.
 * Edits are made on the tree through undo_, and the tree then calls the valueTree methods at the
 * end, which update index_, modified_ and pending_. Undo and Redo reach the same callbacks, so
 * they need no bookkeeping of their own. Black boxes are child nodes with a key and data but no
 * UID; changes to them are noted under the object that holds them.
 */
#include "host/model/Database.h"

#include "host/files/HostFile.h"
#include "host/files/StoredBlob.h"
#include "host/kernel/HostError.h"

#include <fmt/format.h>

namespace host
{
namespace
{
juce::var UIDVar(UID uid)
{
    return juce::var(static_cast<juce::int64>(uid));
}
} // namespace

Database::Database(const juce::Identifier& rootType) : root_(rootType)
{
    root_.setProperty(ids::uid, UIDVar(kRootUID), nullptr);
    root_.setProperty(ids::nextUID, UIDVar(kRootUID + 1), nullptr);
    Index(root_);
    // Attached last, so that setting up the root is not noted as a change.
    root_.addListener(this);
}

Database::Database(juce::ValueTree root) : root_(std::move(root))
{
    if (!root_.isValid() || GetUID(root_) != kRootUID)
        throw HostError("database root has no UID 1");
    Index(root_);
    UID highest = kRootUID;
    for (const auto& [uid, node] : index_)
        highest = std::max(highest, uid);
    // A missing counter reads as 0 and a stale one could hand out a UID in use, so either is
    // raised. With a highest UID of 7, a counter of 5 becomes 8, while a counter of 8 stays.
    if (static_cast<juce::int64>(root_.getProperty(ids::nextUID)) <= static_cast<juce::int64>(highest))
        root_.setProperty(ids::nextUID, UIDVar(highest + 1), nullptr);
    root_.addListener(this);
}

Database::~Database()
{
    root_.removeListener(this);
}

void Database::SetHostFile(std::shared_ptr<HostFile> file)
{
    hostFile_ = std::move(file);
}

UID Database::GetUID(const juce::ValueTree& node) const
{
    return static_cast<UID>(static_cast<juce::int64>(node.getProperty(ids::uid, 0)));
}

juce::ValueTree Database::Find(UID uid) const
{
    auto it = index_.find(uid);
    return it == index_.end() ? juce::ValueTree() : it->second;
}

juce::ValueTree Database::FindChecked(UID uid) const
{
    auto node = Find(uid);
    if (!node.isValid())
        throw HostError(fmt::format("no object with UID {} in the database", uid));
    return node;
}

void Database::StartStepOutsideSequence()
{
    // Inside a sequence the transaction begun by BeginCommandSequence stays open and takes this
    // edit too.
    if (sequenceDepth_ == 0)
        undo_.beginNewTransaction();
}

UID Database::CreateObject(UID parent, const juce::Identifier& type, int index)
{
    // Checked first, so an unknown parent throws before the counter moves or a step begins.
    auto parentNode = FindChecked(parent);
    StartStepOutsideSequence();
    const auto uid = static_cast<UID>(static_cast<juce::int64>(root_.getProperty(ids::nextUID)));
    // The counter is not part of undo: a UID is never handed out twice.
    root_.setProperty(ids::nextUID, UIDVar(uid + 1), nullptr);
    juce::ValueTree node(type);
    // The UID must be set before the node joins the tree, because valueTreeChildAdded indexes it
    // by that UID.
    node.setProperty(ids::uid, UIDVar(uid), nullptr);
    parentNode.addChild(node, index, &undo_);
    return uid;
}

void Database::DeleteObject(UID uid)
{
    if (uid == kRootUID)
        throw HostError("the database root cannot be deleted");
    auto node = FindChecked(uid);
    StartStepOutsideSequence();
    // The undo action keeps the removed subtree, so Undo brings the objects back under their old
    // UIDs and the callback indexes them again.
    node.getParent().removeChild(node, &undo_);
}

void Database::MoveObject(UID uid, UID newParent, int index)
{
    auto node = FindChecked(uid);
    auto target = FindChecked(newParent);
    // isAChildOf looks at every depth, so moving an object under its own grandchild is refused
    // too.
    if (uid == newParent || target.isAChildOf(node))
        throw HostError("an object cannot be moved into itself");
    StartStepOutsideSequence();
    auto oldParent = node.getParent();
    if (oldParent == target)
    {
        // The index counts all children, black boxes included. With four children last is 3, so -1
        // and 9 both move the node to the end.
        const int last = target.getNumChildren() - 1;
        target.moveChild(target.indexOf(node), index < 0 || index > last ? last : index, &undo_);
        return;
    }
    // A node can have only one parent, so it leaves the old one first. The callbacks take its
    // subtree out of the index and put it back, and both actions fall in one undo step.
    oldParent.removeChild(node, &undo_);
    target.addChild(node, index, &undo_);
}

void Database::SetProperty(UID uid, const juce::Identifier& name, const juce::var& value)
{
    // Writing a UID directly would leave index_ with the node under its old number.
    if (name == ids::uid || name == ids::nextUID)
        throw HostError("UIDs are kept by the database");
    auto node = FindChecked(uid);
    StartStepOutsideSequence();
    node.setProperty(name, value, &undo_);
}

void Database::RemoveProperty(UID uid, const juce::Identifier& name)
{
    if (name == ids::uid || name == ids::nextUID)
        throw HostError("UIDs are kept by the database");
    auto node = FindChecked(uid);
    if (!node.hasProperty(name))
        return;
    StartStepOutsideSequence();
    node.removeProperty(name, &undo_);
}

juce::var Database::GetProperty(UID uid, const juce::Identifier& name, const juce::var& fallback) const
{
    // The fallback covers only a missing property; an unknown UID throws.
    return FindChecked(uid).getProperty(name, fallback);
}

juce::ValueTree Database::FindBlackBox(const juce::ValueTree& node, uint32_t key) const
{
    for (const auto& child : node)
        if (child.hasType(ids::blackBox) && static_cast<juce::int64>(child.getProperty(ids::key)) == key)
            return child;
    return {};
}

void Database::SetBlackBoxData(UID uid, uint32_t key, const juce::MemoryBlock& data)
{
    SetBlackBoxValue(uid, key, data);
}

void Database::CopyBlackBox(UID uid, const juce::ValueTree& box)
{
    const juce::var& data = box.getProperty(ids::data);
    // Data of another kind is skipped without an error, and the target keeps what it had. The var
    // is passed on as it is, so a stored blob is not loaded for the copy.
    if (data.isBinaryData() || StoredBlob::From(data) != nullptr)
        SetBlackBoxValue(uid, static_cast<uint32_t>(static_cast<juce::int64>(box.getProperty(ids::key))),
                         data);
}

void Database::SetBlackBoxValue(UID uid, uint32_t key, const juce::var& data)
{
    auto node = FindChecked(uid);
    StartStepOutsideSequence();
    auto box = FindBlackBox(node, key);
    if (!box.isValid())
    {
        box = juce::ValueTree(ids::blackBox);
        // Kept as int64, because a key above 0x7FFFFFFF does not fit a var's 32-bit int.
        box.setProperty(ids::key, static_cast<juce::int64>(key), nullptr);
        box.setProperty(ids::data, data, nullptr);
        // The box is filled before it is added, so that one action covers it and undoing that
        // action removes the whole box.
        node.addChild(box, -1, &undo_);
        return;
    }
    box.setProperty(ids::data, data, &undo_);
}

std::optional<juce::MemoryBlock> Database::GetBlackBoxData(UID uid, uint32_t key) const
{
    auto box = FindBlackBox(FindChecked(uid), key);
    // No value means there is no such box; a box whose data is neither in memory nor stored gives
    // an empty block instead.
    if (!box.isValid())
        return std::nullopt;
    const juce::var& data = box.getProperty(ids::data);
    if (const auto* block = data.getBinaryData())
        return *block;
    if (const auto* stored = StoredBlob::From(data))
        return stored->Load();
    return juce::MemoryBlock();
}

void Database::RemoveBlackBoxData(UID uid, uint32_t key)
{
    auto node = FindChecked(uid);
    auto box = FindBlackBox(node, key);
    if (!box.isValid())
        return;
    StartStepOutsideSequence();
    node.removeChild(box, &undo_);
}

std::vector<uint32_t> Database::GetBlackBoxKeys(UID uid) const
{
    std::vector<uint32_t> keys;
    for (const auto& child : FindChecked(uid))
        if (child.hasType(ids::blackBox))
            keys.push_back(static_cast<uint32_t>(static_cast<juce::int64>(child.getProperty(ids::key))));
    return keys;
}

void Database::BeginCommandSequence(const juce::String& name)
{
    // Only the outermost sequence begins a transaction; the name of a nested one is not used.
    if (sequenceDepth_++ == 0)
        undo_.beginNewTransaction(name);
}

void Database::EndCommandSequence()
{
    jassert(sequenceDepth_ > 0);
    if (sequenceDepth_ > 0)
        --sequenceDepth_;
}

void Database::AbortCommandSequence()
{
    // Rolls back the whole open transaction, including edits made by an outer sequence. The depth
    // is unchanged, so EndCommandSequence is still due.
    undo_.undoCurrentTransactionOnly();
}

int Database::CountUndoLevels() const
{
    // A step still open in a command sequence is not one yet.
    const bool open = sequenceDepth_ > 0 && undo_.getNumActionsInCurrentTransaction() > 0;
    // With two finished steps and an open one that holds edits, there are three descriptions and
    // the result is 2.
    return undo_.getUndoDescriptions().size() - (open ? 1 : 0);
}

bool Database::Undo(int steps)
{
    bool any = false;
    // undo() stands before any in the expression, since the other order would skip it once any is
    // true.
    for (int i = 0; i < steps && undo_.canUndo(); ++i)
        any = undo_.undo() || any;
    return any;
}

bool Database::Redo()
{
    return undo_.redo();
}

void Database::Index(const juce::ValueTree& node)
{
    const UID uid = GetUID(node);
    // A node without a UID is not indexed, but its children are still visited.
    if (uid != kInvalidUID)
        index_[uid] = node;
    for (const auto& child : node)
        Index(child);
}

void Database::Unindex(const juce::ValueTree& node)
{
    const UID uid = GetUID(node);
    if (uid != kInvalidUID)
        index_.erase(uid);
    for (const auto& child : node)
        Unindex(child);
}

UID Database::OwnerOf(juce::ValueTree node) const
{
    // The node itself is tried first, then its parents, so a change in a node without a UID counts
    // for the nearest object above it.
    for (; node.isValid(); node = node.getParent())
        if (const UID uid = GetUID(node); uid != kInvalidUID)
            return uid;
    return kInvalidUID;
}

// Every object in the subtree (added or removed) and its black-box entries.
void Database::NoteSubtree(const juce::ValueTree& node)
{
    if (const UID uid = GetUID(node); uid != kInvalidUID)
    {
        pending_.objects.insert(uid);
        pending_.boxOwners.insert(uid);
    }
    for (const auto& child : node)
        NoteSubtree(child);
}

void Database::valueTreePropertyChanged(juce::ValueTree& node, const juce::Identifier& name)
{
    // A new counter value alone does not make the database modified, though the root is still
    // noted as changed below.
    if (name != ids::nextUID)
        modified_ = true;
    if (node.hasType(ids::blackBox) && GetUID(node.getParent()) != kInvalidUID)
    {
        pending_.boxOwners.insert(GetUID(node.getParent()));
        // New data concerns only the owner's boxes; a change of another property, such as the key,
        // also notes the owner as a changed object.
        if (name == ids::data)
            return;
    }
    pending_.objects.insert(OwnerOf(node));
}

void Database::valueTreeChildAdded(juce::ValueTree& parent, juce::ValueTree& child)
{
    Index(child);
    modified_ = true;
    pending_.objects.insert(OwnerOf(parent));
    if (child.hasType(ids::blackBox) && GetUID(parent) != kInvalidUID)
        pending_.boxOwners.insert(GetUID(parent));
    NoteSubtree(child);
}

void Database::valueTreeChildRemoved(juce::ValueTree& parent, juce::ValueTree& child, int)
{
    Unindex(child);
    modified_ = true;
    // The child is already detached here, so its former owner is found through the parent.
    pending_.objects.insert(OwnerOf(parent));
    if (child.hasType(ids::blackBox) && GetUID(parent) != kInvalidUID)
        pending_.boxOwners.insert(GetUID(parent));
    // Removed UIDs are noted as well, so pending_ can name objects that Find no longer returns.
    NoteSubtree(child);
}

void Database::valueTreeChildOrderChanged(juce::ValueTree& parent, int, int)
{
    modified_ = true;
    pending_.objects.insert(OwnerOf(parent));
    // Black-box entries are kept by their place among the object's black boxes.
    if (GetUID(parent) != kInvalidUID && parent.getChildWithName(ids::blackBox).isValid())
        pending_.boxOwners.insert(GetUID(parent));
}
} // namespace host
