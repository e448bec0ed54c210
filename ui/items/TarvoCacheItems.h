#pragma once
// The live items by key. The cache holds no references: an item is in it from its creation until
// its last release. Safe from any thread (the thumbnail worker may drop last references).

#include "ui/items/TarvoItemKey.h"

#include <cstddef>
#include <map>
#include <mutex>

class TarvoItem;

class TarvoCacheItems
{
public:
    static TarvoCacheItems& Instance();
    virtual ~TarvoCacheItems() = default;

    // The live item with one reference added for the caller, or null.
    TarvoItem* Find(int32_t id, int32_t kind) { return FindByKey(MakeItemKey(id, kind)); }
    TarvoItem* FindByKey(TarvoItemKey key);
    void Add(TarvoItem* item);
    // Erases the item's entry only while it still points to this item.
    void Remove(TarvoItem* item);
    std::size_t GetCount();

private:
    TarvoCacheItems() = default;

    std::mutex lock_;
    std::map<TarvoItemKey, TarvoItem*> items_;
};
