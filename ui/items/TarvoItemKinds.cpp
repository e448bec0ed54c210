/*
 * Maps an object kind to the functions that make its items. Each item class contributes one entry,
 * built from its own kKind and its two constructors, and FindItemKind scans the table for the kind
 * asked for. A class left out of the table is treated as a kind without items.
 */
#include "ui/items/TarvoItemKinds.h"

#include "ui/items/kinds/TarvoItemBinary.h"
#include "ui/items/kinds/TarvoItemDepartment.h"
#include "ui/items/kinds/TarvoItemDocument.h"
#include "ui/items/kinds/TarvoItemEi.h"
#include "ui/items/kinds/TarvoItemInstanceGroup.h"
#include "ui/items/kinds/TarvoItemLibrary.h"
#include "ui/items/kinds/TarvoItemObjFunc.h"
#include "ui/items/kinds/TarvoItemPage.h"
#include "ui/items/kinds/TarvoItemPubInstance.h"
#include "ui/items/kinds/TarvoItemPublication.h"
#include "ui/items/kinds/TarvoItemPublicity.h"
#include "ui/items/kinds/TarvoItemSketch.h"
#include "ui/items/kinds/TarvoItemTask.h"
#include "ui/items/kinds/TarvoItemUser.h"

#include <array>

namespace
{
// Lambdas without captures convert to plain function pointers, so the whole entry can be a
// compile-time constant.
template <class Item>
constexpr TarvoItemKind KindOf()
{
    return {Item::kKind, [](const SOBase& record) -> TarvoItem* { return new Item(record); },
            []() -> TarvoItem* { return new Item(); }};
}

constexpr std::array kItemKinds = {
    KindOf<TarvoItemPublication>(), KindOf<TarvoItemInstanceGroup>(), KindOf<TarvoItemPubInstance>(),
    KindOf<TarvoItemObjFunc>(),     KindOf<TarvoItemPage>(),          KindOf<TarvoItemEi>(),
    KindOf<TarvoItemDocument>(),    KindOf<TarvoItemLibrary>(),       KindOf<TarvoItemPublicity>(),
    KindOf<TarvoItemTask>(),        KindOf<TarvoItemUser>(),          KindOf<TarvoItemDepartment>(),
    KindOf<TarvoItemBinary>(),      KindOf<TarvoItemSketch>(),
};
} // namespace

// The result points into the static table: it stays valid and is not the caller's to delete.
const TarvoItemKind* FindItemKind(int32_t kind)
{
    for (const TarvoItemKind& entry : kItemKinds)
        if (entry.kind == kind)
            return &entry;
    return nullptr;
}
