#pragma once
// The object-function type that tells tabs and lists of one kind apart: the item's own for
// object functions, 0 for every other kind.

#include "ui/items/kinds/TarvoItemObjFunc.h"

#include <cstdint>

inline int32_t ObjFuncTypeOf(const TarvoItem& item)
{
    if (const auto* function = dynamic_cast<const TarvoItemObjFunc*>(&item))
        return function->GetObjFuncType();
    return 0;
}
