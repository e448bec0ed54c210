#include "ui/items/kinds/TarvoItemEi.h"

#include "soap/lookups/TarvoGlobalData.h"
#include "soap/records/ServerObjects.h"

#include "common/MessageCatalog.h"

std::wstring TarvoItemEi::GetTypeName() const
{
    return TranslateText(L"Information entity");
}

std::wstring TarvoItemEi::GetEntityTypeName() const
{
    const auto& types = TarvoGlobalData::Instance().GetEITypes(false);
    const auto found = types.find(entityTypeId_);
    return found != types.end() ? found->second.name : std::wstring();
}

void TarvoItemEi::Fill(const SOBase& record)
{
    using R = SOInfEntity;
    id_ = record.Get(R::Id);
    name_ = record.Get(R::Name);
    observations_ = record.Get(R::Observations);
    entityTypeId_ = record.Get(R::ClassId);
    stageId_ = record.Get(R::StageId);
    ceId_ = record.Get(R::Item11);
    stageColour_ = record.Get(R::Item5);
    kept_.KeepInt(record, {6, 7, 9, 10, 13, 21, 23, 29, 30, 31, 32, 33, 34, 36});
    schemaId_ = record.Get(R::SchemaId);
    contentFlag_ = record.Get(R::Item12);
    lastCheckInDate_ = record.Get(R::LastCheckInDate);
    creationDate_ = record.Get(R::CreationDate);
    publicationInstanceName_ = record.Get(R::PubInstanceName);
    text15_ = record.Get(R::Item15);
    layoutCheckedOutBy_ = record.Get(R::CheckedOutBy);
    createdBy_ = record.Get(R::Creator);
    contentCheckedOutBy_ = record.Get(R::Item35);
    contentsSequence_ = record.Get(R::ContentsSequence);
    template_ = record.Get(R::IsTemplate);
    inDesignPage_ = record.Get(R::Item37);

    SetExtraProperties(record.Get(R::ExtraProperties));
    SetChannels(record.Get(R::Channels));
    objectFunctions_ = ReadObjectFunctionIds(record.Get(R::FunctionObjects));
}
