#include "ui/items/kinds/TarvoItemPublication.h"

#include "soap/records/ServerObjects.h"

#include "common/MessageCatalog.h"

std::wstring TarvoItemPublication::GetTypeName() const
{
    return TranslateText(L"Publication");
}

void TarvoItemPublication::Fill(const SOBase& record)
{
    id_ = record.Get(SOPublication::Id);
    value3_ = record.Get(SOPublication::Item3);
    name_ = record.Get(SOPublication::Name);
    value5_ = record.Get(SOPublication::Item5);
    docStylesName_ = record.Get(SOPublication::StylesDocName);
    shortName_ = record.Get(SOPublication::ShortName);
}
