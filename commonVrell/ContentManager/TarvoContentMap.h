#pragma once
// Where a layout document shows its tagged content: for every (EI id, node id) the text run or
// the page item that carries it. Reflects the document at construction; the first entry of a
// key stays (text runs of stories come before the items of spreads).

#include "host/kernel/HostTypes.h"

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <utility>

class TarvoContentMap
{
public:
    enum Kind
    {
        kTextRun = 1,
        kPageItem = 2,
    };
    struct Entry
    {
        int32_t first = 0;
        int32_t second = 0;
        int kind = 0;
        // The story of a run, or the page item.
        host::UIDRef reference;
        // The run [start, end) in its story; kind 1 only.
        int start = 0;
        int end = 0;
    };
    struct KeyHash
    {
        std::size_t operator()(const std::pair<int32_t, int32_t>& key) const
        {
            return static_cast<std::size_t>(key.first ^ (key.second << 1));
        }
    };
    using Entries = std::unordered_map<std::pair<int32_t, int32_t>, std::unique_ptr<Entry>, KeyHash>;

    TarvoContentMap(host::Database* database, host::UID document);
    virtual ~TarvoContentMap() = default;

    // The entry of (EI id, node id); null when the document shows no such node.
    const Entry* Find(int32_t eiId, int32_t nodeId) const;
    const Entries& GetEntries() const { return entries_; }
    // The tagged items below the hierarchy node, depth first.
    void AddTaggedItems(host::UID node);

private:
    void Add(std::unique_ptr<Entry> entry);
    void AddTaggedItem(host::UID item);

    Entries entries_;
    host::Database* database_;
    host::UID document_;
};
