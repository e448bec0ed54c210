// The factory of items: one live item per server object, refreshed from newer records.
#include "ui/items/TarvoItem.h"

#include "ui/items/TarvoCacheItems.h"
#include "ui/items/TarvoItemKinds.h"

#include "soap/records/SOBase.h"

#include <memory>

TarvoItem* TarvoItem::Create(const SOBase& record, bool keep)
{
    const TarvoItemKind* itemKind = FindItemKind(record.Get(SOBase::Kind));
    if (itemKind == nullptr)
        return nullptr;
    if (TarvoItem* cached = TarvoCacheItems::Instance().Find(record.Get(SOBase::Id), itemKind->kind))
    {
        if (!keep)
            cached->Update(record);
        return cached;
    }
    TarvoItem* item = itemKind->make(record);
    TarvoCacheItems::Instance().Add(item);
    return item;
}

std::wstring TarvoItem::GetTypeNameForType(int32_t kind)
{
    const TarvoItemKind* itemKind = FindItemKind(kind);
    if (itemKind == nullptr)
        return {};
    // A blank item is never cached: it only answers its type name.
    const std::unique_ptr<TarvoItem> blank(itemKind->makeBlank());
    return blank->GetTypeName();
}
