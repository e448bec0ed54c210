/*
 * Supplies a library item's type name, extra properties and the name of the user holding it.
 */
#include "ui/items/kinds/TarvoItemLibrary.h"

#include "soap/lookups/TarvoGlobalData.h"

#include "common/MessageCatalog.h"

std::wstring TarvoItemLibrary::GetTypeName() const
{
    return TranslateText(L"Library");
}

// Looks the id up on each call, so the name is not stored in the item.
std::wstring TarvoItemLibrary::GetCheckedOutByName() const
{
    return TarvoGlobalData::Instance().GetUser(GetCheckedOutBy());
}

void TarvoItemLibrary::FillLists(const SOBase& record)
{
    SetExtraProperties(record.Get(SOLibrary::ExtraProperties));
}
