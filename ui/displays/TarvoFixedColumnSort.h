#pragma once
// Per object kind, the keys that lists of that kind sort by whatever header the user clicks.
// Empty unless an owner adds a kind.

#include "ui/displays/TarvoSortKey.h"

#include <map>

class TarvoFixedColumnSort
{
public:
    virtual ~TarvoFixedColumnSort() = default;

    void SetSortKeys(int32_t kind, const TarvoSortKeys& keys) { keys_[kind] = keys; }
    // False, with `keys` untouched, when the kind has no entry.
    bool GetSortKeys(int32_t kind, TarvoSortKeys& keys) const
    {
        const auto found = keys_.find(kind);
        if (found == keys_.end())
            return false;
        keys = found->second;
        return true;
    }

private:
    std::map<int32_t, TarvoSortKeys> keys_;
};
