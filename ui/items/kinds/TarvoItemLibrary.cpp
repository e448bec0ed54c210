#include "ui/items/kinds/TarvoItemLibrary.h"

#include "soap/lookups/TarvoGlobalData.h"
#include "soap/records/ServerObjects.h"

#include "common/MessageCatalog.h"

std::wstring TarvoItemLibrary::GetTypeName() const
{
    return TranslateText(L"Library");
}

std::wstring TarvoItemLibrary::GetCheckedOutByName() const
{
    return TarvoGlobalData::Instance().GetUser(checkedOutBy_);
}

void TarvoItemLibrary::Fill(const SOBase& record)
{
    using R = SOLibrary;
    id_ = record.Get(R::Id);
    name_ = record.Get(R::Name);
    version_ = record.Get(R::Item6);
    checkedOutBy_ = record.Get(R::CheckedOutByUserId);
    SetExtraProperties(record.Get(R::ExtraProperties));
}
