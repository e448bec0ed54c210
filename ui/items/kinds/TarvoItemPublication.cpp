/*
 * Supplies the translated type name that labels a publication item.
 */
#include "ui/items/kinds/TarvoItemPublication.h"

#include "common/MessageCatalog.h"

std::wstring TarvoItemPublication::GetTypeName() const
{
    return TranslateText(L"Publication");
}
