#pragma once
// The identity of a server object in memory: id × 100 + kind. Wide enough that every 32-bit id
// keeps its own key (in 32 bits, ids above 21,474,836 would wrap onto other objects' keys).

#include <cstdint>

using TarvoItemKey = int64_t;

constexpr TarvoItemKey MakeItemKey(int32_t id, int32_t kind)
{
    return static_cast<TarvoItemKey>(id) * 100 + kind;
}
