#pragma once
// Orders items by a sequence of keys, the first the most significant, through the display
// strategy of the first item's kind. A strict weak order fit for a standard sort.

#include "ui/displays/TarvoSortKey.h"

#include <vector>

class TarvoItem;

class TarvoItemSorter
{
public:
    TarvoItemSorter() = default;
    virtual ~TarvoItemSorter() = default;
    TarvoItemSorter(const TarvoItemSorter&) = default;
    TarvoItemSorter& operator=(const TarvoItemSorter&) = default;

    void SetSortKey(int32_t column, uint8_t flags) { keys_ = {TarvoSortKey{column, flags}}; }
    void SetSortKeys(const TarvoSortKeys& keys) { keys_ = keys; }
    const TarvoSortKeys& GetSortKeys() const { return keys_; }

    // False for a kind without strategy and when every key compares equal.
    bool Precedes(const TarvoItem* a, const TarvoItem* b) const;
    bool operator()(const TarvoItem* a, const TarvoItem* b) const { return Precedes(a, b); }

    // Sorts in the order Precedes gives, reading each item's values once when every key's
    // column has sort values. Items that compare equal keep their order: a list without a sort
    // column shows the server's.
    void Sort(std::vector<TarvoItem*>& items) const;

private:
    // A new table sorts by its first column, descending.
    TarvoSortKeys keys_{TarvoSortKey{0, 0}};
};
