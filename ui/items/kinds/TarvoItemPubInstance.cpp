#include "ui/items/kinds/TarvoItemPubInstance.h"

#include "soap/lookups/TarvoCEManager.h"
#include "soap/records/ServerObjects.h"

#include "common/MessageCatalog.h"

std::wstring TarvoItemPubInstance::GetTypeName() const
{
    return TranslateText(L"Publication instance");
}

std::wstring TarvoItemPubInstance::GetStageName() const
{
    return TarvoCEManager::Instance().GetInstPubStageName(ceId_, stageId_);
}

void TarvoItemPubInstance::Fill(const SOBase& record)
{
    using R = SOPubInstance;
    id_ = record.Get(R::Id);
    name_ = record.Get(R::Name);
    observations_ = record.Get(R::Observations);
    stageId_ = record.Get(R::StageId);
    ceId_ = record.Get(R::Item9);
    kept_.KeepInt(record, {3, 8, 11, 12, 14, 21});
    identityCode_ = record.Get(R::Item10);
    schemaId_ = record.Get(R::SchemaId);
    flatPlanType_ = record.Get(R::FlatPlanType);
    generatorDocNames_ = record.Get(R::DocNameGenerator);
    generatorPdfNames_ = record.Get(R::PdfNameGenerator);
    generatorPageInfo_ = record.Get(R::Item20);
    docStylesName_ = record.Get(R::StylesDocName);
    closedDate_ = record.Get(R::ClosedDate);
    closedBy_ = record.Get(R::ClosedByUserId);
    trackChanges_ = record.Get(R::TrackChanges);
    notifyPublicity_ = record.Get(R::NotifyAdvertising);
    price_ = record.Get(R::Price);
    useNumberedFolio_ = static_cast<uint8_t>(record.Get(R::FolioNumbering));
    lastPageBeforeFirst_ = record.Get(R::LastPageBeforeFirst);
    dummyLayoutId_ = record.Get(R::DummyLayoutId);

    parent_.Replace(GetSubArray(record.GetArray(), R::Nested.kPosition));
    SetExtraProperties(record.Get(R::ExtraProperties));
    pageStages_ = ReadPageStages(record.Get(R::PageStages));
    SetChannels(record.Get(R::Channels));
}
