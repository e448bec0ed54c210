#include "TarvoItemKinds.h"

#include "TarvoItemBinary.h"
#include "TarvoItemDepartment.h"
#include "TarvoItemDocument.h"
#include "TarvoItemEi.h"
#include "TarvoItemInstanceGroup.h"
#include "TarvoItemLibrary.h"
#include "TarvoItemObjFunc.h"
#include "TarvoItemPage.h"
#include "TarvoItemPubInstance.h"
#include "TarvoItemPublication.h"
#include "TarvoItemPublicity.h"
#include "TarvoItemSketch.h"
#include "TarvoItemTask.h"
#include "TarvoItemUser.h"

#include <array>

namespace
{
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

const TarvoItemKind* FindItemKind(int32_t kind)
{
    for (const TarvoItemKind& entry : kItemKinds)
        if (entry.kind == kind)
            return &entry;
    return nullptr;
}
