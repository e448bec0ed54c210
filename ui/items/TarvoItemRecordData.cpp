// What items copy from records for every kind: extra properties and channels.
#include "ui/items/TarvoItem.h"

#include "soap/records/AssetRecords.h"

namespace
{
void DeleteArray(norlas__array* array)
{
    delete array;
}
} // namespace

void TarvoItem::SetExtraProperties(const norlas__array* array)
{
    // Without a SOAP context, so the copy outlives the answer it came from.
    extraProperties_ = {CopyArray(array, nullptr), &DeleteArray};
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
