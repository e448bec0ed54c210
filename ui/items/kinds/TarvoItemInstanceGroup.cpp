/*
 * Names the instance group type and takes the group's parent from the record's nested array on
 * each fill.
 */
#include "ui/items/kinds/TarvoItemInstanceGroup.h"

#include "common/MessageCatalog.h"

std::wstring TarvoItemInstanceGroup::GetTypeName() const
{
    return TranslateText(L"Instance group");
}

void TarvoItemInstanceGroup::FillLists(const SOBase& record)
{
    parent_.Replace(GetSubArray(record.GetArray(), SOInstanceGroup::Nested.kPosition));
}
