/*
 * Gives checked reads and growing writes on the positions of a WireItem array. Reads go through
 * At, which turns a bad position or a non-array into null; writes go through Slot.
 */
#include "tools/content-server/WireRecord.h"

namespace wire
{
WireItem NewRecord(int count)
{
    return WireItem::Array(std::vector<WireItem>(static_cast<size_t>(count), WireItem::Empty()));
}

const WireItem* At(const WireItem& array, int position)
{
    if (array.kind != WireItem::Kind::Array || position < 0 ||
        static_cast<size_t>(position) >= array.items.size())
        return nullptr;
    return &array.items[static_cast<size_t>(position)];
}

// An item that is not an array is replaced by an empty one. Position 3 in an array of one adds
// three placeholders; growth can invalidate earlier references and pointers into the array.
WireItem& Slot(WireItem& array, int position)
{
    if (array.kind != WireItem::Kind::Array)
        array = WireItem::Array({});
    if (array.items.size() <= static_cast<size_t>(position))
        array.items.resize(static_cast<size_t>(position) + 1, WireItem::Empty());
    return array.items[static_cast<size_t>(position)];
}

const std::vector<WireItem>& Entries(const WireItem& array, int position)
{
    static const std::vector<WireItem> none;
    const WireItem* list = At(array, position);
    return list != nullptr && list->kind == WireItem::Kind::Array ? list->items : none;
}

const WireItem* RecordAt(const WireItem& array, int position)
{
    const WireItem* record = At(array, position);
    return record != nullptr && record->kind == WireItem::Kind::Array ? record : nullptr;
}

void Put(WireItem& array, int position, WireItem item)
{
    Slot(array, position) = std::move(item);
}
} // namespace wire
