/*
 * Gives department items their translated type name for display.
 */
#include "ui/items/kinds/TarvoItemDepartment.h"

#include "common/MessageCatalog.h"

std::wstring TarvoItemDepartment::GetTypeName() const
{
    return TranslateText(L"Department");
}
