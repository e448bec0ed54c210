/*
 * Fills an information entity's lists from the full record and resolves its type name through the
 * global lookup data.
 */
#include "ui/items/kinds/TarvoItemEi.h"

#include "soap/lookups/TarvoGlobalData.h"

#include "common/MessageCatalog.h"

std::wstring TarvoItemEi::GetTypeName() const
{
    return TranslateText(L"Information entity");
}

std::wstring TarvoItemEi::GetEntityTypeName() const
{
    const auto& types = TarvoGlobalData::Instance().GetEITypes(false);
    const auto found = types.find(GetEntityTypeId());
    return found != types.end() ? found->second.name : std::wstring();
}

// The kept record has no lists, so they must be copied here; each fill replaces the earlier
// function ids.
void TarvoItemEi::FillLists(const SOBase& record)
{
    SetExtraProperties(record.Get(SOInfEntity::ExtraProperties));
    SetChannels(record.Get(SOInfEntity::Channels));
    objectFunctions_ = ReadObjectFunctionIds(record, SOInfEntity::FunctionObjects);
}
