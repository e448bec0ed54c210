#include "ui/items/kinds/TarvoItemUser.h"

#include "soap/records/ServerObjects.h"

#include "common/MessageCatalog.h"

std::wstring TarvoItemUser::GetTypeName() const
{
    return TranslateText(L"User");
}

void TarvoItemUser::Fill(const SOBase& record)
{
    id_ = record.Get(SOUser::Id);
    login_ = record.Get(SOUser::Item3);
    name_ = record.Get(SOUser::Name);
}
