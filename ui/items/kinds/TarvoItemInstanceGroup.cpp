#include "ui/items/kinds/TarvoItemInstanceGroup.h"

#include "soap/records/ServerObjects.h"

#include "common/MessageCatalog.h"

std::wstring TarvoItemInstanceGroup::GetTypeName() const
{
    return TranslateText(L"Instance group");
}

void TarvoItemInstanceGroup::Fill(const SOBase& record)
{
    using R = SOInstanceGroup;
    id_ = record.Get(R::Id);
    name_ = record.Get(R::Name);
    template_ = record.Get(R::IsTemplate);
    stageId_ = record.Get(R::StageId);
    wantedInitialDate_ = record.Get(R::WantedInitialDate);
    wantedFinalDate_ = record.Get(R::WantedFinalDate);
    text12_ = record.Get(R::Item12);
    value3_ = record.Get(R::Item3);
    value13_ = record.Get(R::Item13);
    subTypeValue_ = record.Get(R::Item4);
    copyNumber_ = record.Get(R::CopyNumber);
    manualNumeration_ = record.Get(R::ManualNumeration);
    value17_ = record.Get(R::Item17);
    docStylesName_ = record.Get(R::StylesDocName);
    parent_.Replace(GetSubArray(record.GetArray(), R::Nested.kPosition));
}
