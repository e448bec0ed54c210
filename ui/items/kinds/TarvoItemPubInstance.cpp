/*
 * Fills a publication instance's parent, extra properties, page stages and channels from its
 * server record, and supplies its translated type name and the stage name that TarvoCEManager
 * finds from the CE id and stage id.
 */
#include "ui/items/kinds/TarvoItemPubInstance.h"

#include "soap/lookups/TarvoCEManager.h"

#include "common/MessageCatalog.h"

std::wstring TarvoItemPubInstance::GetTypeName() const
{
    return TranslateText(L"Publication instance");
}

std::wstring TarvoItemPubInstance::GetStageName() const
{
    return TarvoCEManager::Instance().GetInstPubStageName(GetCEId(), GetStageId());
}

void TarvoItemPubInstance::FillLists(const SOBase& record)
{
    parent_.Replace(GetSubArray(record.GetArray(), SOPubInstance::Nested.kPosition));
    SetExtraProperties(record.Get(SOPubInstance::ExtraProperties));
    pageStages_ = ReadPageStages(record.Get(SOPubInstance::PageStages));
    SetChannels(record.Get(SOPubInstance::Channels));
}
