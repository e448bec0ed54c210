#include "ui/items/kinds/TarvoItemDepartment.h"

#include "soap/records/ServerObjects.h"

#include "common/MessageCatalog.h"

std::wstring TarvoItemDepartment::GetTypeName() const
{
    return TranslateText(L"Department");
}

void TarvoItemDepartment::Fill(const SOBase& record)
{
    id_ = record.Get(SODepartment::Id);
    name_ = record.Get(SODepartment::Name);
}
