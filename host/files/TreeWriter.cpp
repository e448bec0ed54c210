#include "host/files/TreeWriter.h"

#include "host/files/HostFile.h"
#include "host/files/ObjectRows.h"
#include "host/files/StoredBlob.h"

namespace host
{
TreeWriter::TreeWriter(HostFile& file) : file_(file) {}

void TreeWriter::WriteAll(const juce::ValueTree& root)
{
    const juce::var& uid = root.getProperty(ids::uid);
    if (!uid.isVoid())
    {
        WriteObject(root);
        AddBoxes(static_cast<juce::int64>(uid), root);
    }
    for (const auto& child : root)
        WriteAll(child);
}

// SQLite cannot give a row's pages to its own replacement: a row replaced in one statement, or a
// payload added before the one it replaces is dropped, takes new pages at the end of the file and
// leaves the old ones free, so a save that rewrites a large object or payload doubled the file.
// What the save lets go of goes first (the changed objects' rows, the changed owners' entries and
// the payloads nothing holds any more); the new rows then take those pages.
void TreeWriter::WriteChanges(const Database& database, const PendingChanges& changes)
{
    SqliteStatement removeObject(file_.Connection(), "DELETE FROM objects WHERE uid = ?");
    for (const UID uid : changes.objects)
        removeObject.Bind(1, int64_t{uid}).Run();
    SqliteStatement removeBoxes(file_.Connection(), "DELETE FROM boxes WHERE owner = ?");
    for (const UID uid : changes.boxOwners)
        removeBoxes.Bind(1, int64_t{uid}).Run();
    DropUnusedPayloads();
    for (const UID uid : changes.objects)
        if (const juce::ValueTree node = database.Find(uid); node.isValid())
            WriteObject(node);
    for (const UID uid : changes.boxOwners)
        if (const juce::ValueTree node = database.Find(uid); node.isValid())
            AddBoxes(uid, node);
}

void TreeWriter::WriteObject(const juce::ValueTree& node)
{
    const juce::MemoryBlock body = objectrows::Encode(node);
    SqliteStatement(file_.Connection(), "INSERT INTO objects (uid, body) VALUES (?, ?)")
        .Bind(1, static_cast<juce::int64>(node.getProperty(ids::uid)))
        .BindBytes(2, body.getData(), body.getSize())
        .Run();
}

// The object's entries, in their order among its black boxes; it has none in the file yet.
void TreeWriter::AddBoxes(int64_t owner, const juce::ValueTree& node)
{
    SqliteStatement add(file_.Connection(), "INSERT INTO boxes (owner, slot, payload) VALUES (?, ?, ?)");
    int64_t slot = 0;
    for (const auto& child : node)
        if (child.hasType(ids::blackBox))
            add.Bind(1, owner).Bind(2, slot++).Bind(3, PayloadOf(child.getProperty(ids::data))).Run();
}

int64_t TreeWriter::PayloadOf(const juce::var& data)
{
    if (const StoredBlob* stored = StoredBlob::From(data))
    {
        if (stored->IsIn(file_))
            return stored->GetPayload();
        const int64_t payload =
            file_.AddPayload(stored->GetSize(), [&](const auto& write) { stored->ForEachPiece(write); });
        copied_.push_back({stored, payload});
        return payload;
    }
    if (const juce::MemoryBlock* bytes = data.getBinaryData())
        return file_.AddPayload(bytes->getData(), bytes->getSize());
    return file_.AddPayload(nullptr, 0);
}

void TreeWriter::DropUnusedPayloads()
{
    std::vector<int64_t> unused;
    SqliteStatement query(
        file_.Connection(),
        "SELECT id FROM payloads WHERE NOT EXISTS (SELECT 1 FROM boxes WHERE payload = id)");
    while (query.Step())
        if (!file_.IsHeld(query.Int(0)))
            unused.push_back(query.Int(0));
    for (const int64_t payload : unused)
        file_.DropPayload(payload);
}
} // namespace host
