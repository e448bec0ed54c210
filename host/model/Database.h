#pragma once
// A database of UID-addressed objects kept in one juce::ValueTree: one node per object, a UID
// index, black-box data by 32-bit key on any object, and command sequences as undo
// transactions that also drive the modified flag.

#include "host/kernel/HostTypes.h"

#include <juce_data_structures/juce_data_structures.h>

#include <optional>
#include <unordered_map>
#include <vector>

namespace host
{
class TARVO_HOST_API Database : private juce::ValueTree::Listener
{
public:
    // The root is the object with UID 1.
    explicit Database(const juce::Identifier& rootType);
    // Adopts a tree read from a file; its UIDs and the UID counter are kept.
    explicit Database(juce::ValueTree root);
    ~Database() override;
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    static constexpr UID kRootUID = 1;

    const juce::ValueTree& GetRoot() const { return root_; }
    // Invalid tree for an unknown UID.
    juce::ValueTree Find(UID uid) const;
    bool Contains(UID uid) const { return index_.count(uid) != 0; }
    UID GetUID(const juce::ValueTree& node) const;
    UIDRef GetRef(UID uid) { return {this, uid}; }

    // Changes. Each one outside a command sequence is its own undo step.
    UID CreateObject(UID parent, const juce::Identifier& type, int index = -1);
    void DeleteObject(UID uid);
    void MoveObject(UID uid, UID newParent, int index = -1);
    void SetProperty(UID uid, const juce::Identifier& name, const juce::var& value);
    void RemoveProperty(UID uid, const juce::Identifier& name);
    juce::var GetProperty(UID uid, const juce::Identifier& name, const juce::var& fallback = {}) const;

    // Black-box data: opaque bytes stored on any object under a 32-bit key.
    void SetBlackBoxData(UID uid, uint32_t key, const juce::MemoryBlock& data);
    // Throws HostError when data left in the document's file can no longer be read.
    std::optional<juce::MemoryBlock> GetBlackBoxData(UID uid, uint32_t key) const;
    // Copies a black-box entry of another tree (another document's, a scrap) onto the object;
    // data left in a file is shared, not read.
    void CopyBlackBox(UID uid, const juce::ValueTree& box);
    void RemoveBlackBoxData(UID uid, uint32_t key);
    std::vector<uint32_t> GetBlackBoxKeys(UID uid) const;

    // Command sequences nest; the outermost one is one undo transaction.
    void BeginCommandSequence(const juce::String& name);
    void EndCommandSequence();
    // Undoes what the innermost open sequence has changed so far (the whole transaction).
    void AbortCommandSequence();
    bool IsInCommandSequence() const { return sequenceDepth_ > 0; }

    juce::UndoManager& GetUndoManager() { return undo_; }
    int CountUndoLevels() const;
    bool Undo(int steps = 1);
    bool Redo();

    bool IsModified() const { return modified_; }
    void SetModified(bool modified) { modified_ = modified; }

private:
    void Index(const juce::ValueTree& node);
    void Unindex(const juce::ValueTree& node);
    void StartStepOutsideSequence();
    juce::ValueTree FindChecked(UID uid) const;
    juce::ValueTree FindBlackBox(const juce::ValueTree& node, uint32_t key) const;
    void SetBlackBoxValue(UID uid, uint32_t key, const juce::var& data);

    void valueTreePropertyChanged(juce::ValueTree&, const juce::Identifier&) override;
    void valueTreeChildAdded(juce::ValueTree&, juce::ValueTree& child) override;
    void valueTreeChildRemoved(juce::ValueTree&, juce::ValueTree& child, int) override;
    void valueTreeChildOrderChanged(juce::ValueTree&, int, int) override;

    juce::ValueTree root_;
    juce::UndoManager undo_;
    std::unordered_map<UID, juce::ValueTree> index_;
    int sequenceDepth_ = 0;
    bool modified_ = false;
};

namespace ids
{
inline const juce::Identifier uid{"uid"};
inline const juce::Identifier nextUID{"nextUID"};
inline const juce::Identifier blackBox{"BlackBox"};
inline const juce::Identifier key{"key"};
inline const juce::Identifier data{"data"};
} // namespace ids
} // namespace host
