/*
 * Copies a function object's parent, extra properties, page stages and channels, which the kept
 * record leaves out.
 */
#include "ui/items/kinds/TarvoItemObjFunc.h"

void TarvoItemObjFunc::FillLists(const SOBase& record)
{
    parent_.Replace(GetSubArray(record.GetArray(), SOObjFuncReal::Nested.kPosition));
    SetExtraProperties(record.Get(SOObjFuncReal::ExtraProperties));
    pageStages_ = ReadPageStages(record.Get(SOObjFuncReal::PageStages));
    SetChannels(record.Get(SOObjFuncReal::Channels));
}
