// The strategy of each object kind. The per-kind strategies fill their rows as they are built;
// until then their kinds have none, and lists of them show no columns, no menu and no drag.

#include "ui/displays/TarvoItemDisplay.h"

#include "soap/records/TarvoObjectKind.h"

#include <array>

namespace
{
TarvoItemDisplay baseDisplay;

constexpr int32_t kKindCount = kObjectKindBinary + 1;

std::array<TarvoItemDisplay*, kKindCount>& Registry()
{
    static std::array<TarvoItemDisplay*, kKindCount> registry = [] {
        std::array<TarvoItemDisplay*, kKindCount> rows{};
        for (int32_t kind : {kObjectKindNone, kObjectKindFolder, kObjectKindAdvancePage, kObjectKindDepartment,
                             kObjectKindAuxDataInstPut})
            rows[kind] = &baseDisplay;
        return rows;
    }();
    return registry;
}
} // namespace

TarvoItemDisplay* TarvoItemDisplay::ForType(int32_t kind)
{
    if (kind < 0 || kind >= kKindCount)
        return nullptr;
    return Registry()[kind];
}

TarvoItemDisplay::ScopedOverride::ScopedOverride(int32_t kind, TarvoItemDisplay* display)
    : kind_(kind), previous_(ForType(kind))
{
    if (kind >= 0 && kind < kKindCount)
        Registry()[kind] = display;
}

TarvoItemDisplay::ScopedOverride::~ScopedOverride()
{
    if (kind_ >= 0 && kind_ < kKindCount)
        Registry()[kind_] = previous_;
}
