// What items copy from records for every kind: extra properties and channels.
#include "ui/items/TarvoItem.h"

#include "soap/records/AssetRecords.h"
#include "soap/records/SOAuxData.h"

TarvoItem::ExtraProperty::ExtraProperty(const SOAuxData& record)
    : id_(record.GetId()), type_(record.GetType()), int8_(record.GetInt8()), flag3_(record.GetFlag3()),
      property_(record.IsProperty()), flag5_(record.GetFlag5()), label_(record.GetLabel())
{
    // Without a SOAP context, so the copy outlives the answer it came from.
    if (const xsd__anyType* value = record.GetValue())
        value_ = {value->Clone(nullptr), &FreeItem};
}

void TarvoItem::SetExtraProperties(const norlas__array* array)
{
    extraProperties_.clear();
    extraProperties_.reserve(static_cast<size_t>(ItemCount(array)));
    for (int i = 0; i < ItemCount(array); ++i)
        if (norlas__array* nested = GetSubArray(array, i))
            extraProperties_.emplace_back(SOAuxData(nested));
}

void TarvoItem::SetChannels(const norlas__array* array)
{
    channels_.clear();
    for (int i = 0; i < ItemCount(array); ++i)
    {
        const SDChannel record(GetSubArray(array, i));
        const int32_t id = record.Get(SDChannel::Id);
        channels_.try_emplace(id, id, record.Get(SDChannel::Name), record.Get(SDChannel::Item2),
                              record.Get(SDChannel::Item3), record.Get(SDChannel::Item4));
    }
}
