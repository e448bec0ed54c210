#include "ui/items/kinds/TarvoItemTask.h"

#include "soap/records/ServerObjects.h"

#include "common/MessageCatalog.h"

std::wstring TarvoItemTask::GetTypeName() const
{
    return TranslateText(L"Task");
}

std::wstring TarvoItemTask::GetAssignerName() const
{
    return assignerUserId_ != 0 ? assignerName_ : std::wstring();
}

std::wstring TarvoItemTask::GetReceptorName() const
{
    if (receptorUserId_ != 0)
        return receptorUserName_;
    if (receptorDepartmentId_ != 0)
        return receptorDepartmentName_;
    return {};
}

void TarvoItemTask::Fill(const SOBase& record)
{
    using R = SOTask;
    id_ = record.Get(R::Id);
    name_ = record.Get(R::Name);
    observations_ = record.Get(R::Observations);
    receptorDepartmentName_ = record.Get(R::Item8);
    receptorUserId_ = record.Get(R::Item4);
    receptorDepartmentId_ = record.Get(R::Item5);
    assignerUserId_ = record.Get(R::Item6);
    wantedInitialDate_ = record.Get(R::WantedInitialDate);
    endDate_ = record.Get(R::FinalDate);
    realizationPercentage_ = record.Get(R::RealizationPercent);
    assignerName_ = record.Get(R::Item17);
    receptorUserName_ = record.Get(R::Item18);
    obsolete_ = record.Get(R::Obsolete);
    acceptedState_ = record.Get(R::AcceptanceState);
    identityCode_ = record.Get(R::Item29);
    kept_.KeepInt(record, {3, 14, 15, 24, 27, 28});
    kept_.KeepText(record, {16, 23});
    kept_.KeepDateTime(record, {10, 11, 19, 20, 21, 22});
}
