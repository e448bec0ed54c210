#pragma once
// One sort criterion of an item table: a 0-based column and flags (bit 0 set: ascending).

#include <cstdint>
#include <vector>

struct TarvoSortKey
{
    static constexpr uint8_t kAscending = 1;

    int32_t column = 0;
    uint8_t flags = 0;

    bool IsAscending() const { return (flags & kAscending) != 0; }
    bool operator==(const TarvoSortKey& other) const
    {
        return column == other.column && flags == other.flags;
    }
};

using TarvoSortKeys = std::vector<TarvoSortKey>;
