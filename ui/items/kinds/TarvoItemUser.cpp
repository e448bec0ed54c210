/*
 * Supplies the translated type name that labels a user item.
 */
#include "ui/items/kinds/TarvoItemUser.h"

#include "common/MessageCatalog.h"

std::wstring TarvoItemUser::GetTypeName() const
{
    return TranslateText(L"User");
}
