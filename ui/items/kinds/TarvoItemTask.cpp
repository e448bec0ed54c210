/*
 * Works out the names shown for a task's type, assigner and receiver; an id of 0 counts as nobody
 * being set.
 */
#include "ui/items/kinds/TarvoItemTask.h"

#include "common/MessageCatalog.h"

std::wstring TarvoItemTask::GetTypeName() const
{
    return TranslateText(L"Task");
}

std::wstring TarvoItemTask::GetAssignerName() const
{
    return GetAssignerUserId() != 0 ? Read(SOTask::Item17) : std::wstring();
}

std::wstring TarvoItemTask::GetReceptorName() const
{
    if (GetReceptorUserId() != 0)
        return Read(SOTask::Item18);
    if (GetReceptorDepartmentId() != 0)
        return GetReceptorDepartmentName();
    return {};
}
