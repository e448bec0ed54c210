#pragma once
// Writes a database's objects and black-box entries as rows of its file, inside a transaction the
// caller holds: all of them into a new file, or only those that changed since the last save. A
// payload that stands in this file already is referred to, not copied; one from another file is
// copied in pieces and its stored value moved over once the transaction is committed.

#include "host/model/Database.h"

#include <memory>
#include <vector>

namespace host
{
class HostFile;
class StoredBlob;

class TreeWriter
{
public:
    explicit TreeWriter(HostFile& file);

    void WriteAll(const juce::ValueTree& root);
    // Drops what the changes let go of before it writes their rows, so that these reuse its pages.
    void WriteChanges(const Database& database, const PendingChanges& changes);

    struct Copied
    {
        const StoredBlob* blob;
        int64_t payload; // in this file
    };
    // Once committed: stored values of other files whose bytes are now in this one.
    const std::vector<Copied>& GetCopied() const { return copied_; }

private:
    void WriteObject(const juce::ValueTree& node);
    void AddBoxes(int64_t owner, const juce::ValueTree& node);
    // Payloads no entry refers to and no stored value stands for any more.
    void DropUnusedPayloads();
    int64_t PayloadOf(const juce::var& data);

    HostFile& file_;
    std::vector<Copied> copied_;
};
} // namespace host
