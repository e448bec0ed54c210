#include "ui/displays/TarvoItemSorter.h"

#include "ui/displays/TarvoItemDisplay.h"
#include "ui/items/TarvoItem.h"

bool TarvoItemSorter::Precedes(const TarvoItem* a, const TarvoItem* b) const
{
    TarvoItemDisplay* display = TarvoItemDisplay::ForType(a->GetType());
    if (display == nullptr)
        return false;
    for (const TarvoSortKey& key : keys_)
    {
        const int32_t result = display->Compare(a, b, key.column);
        if (result != 0)
            return key.IsAscending() ? result < 0 : result > 0;
    }
    return false;
}
