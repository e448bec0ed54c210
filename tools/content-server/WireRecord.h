#pragma once
// Typed positions of a WireItem array, named by the same constants as the client's records and
// operations (SDInfoDoc::DocumentId, SCCheckOut::PageIds ...), so the stand-in server reads and
// writes exactly the positions the plug-in does. Getters give 0, false or empty for a missing
// position or an item of another kind.

#include "soap/records/SoapRecordField.h"
#include "tools/content-server/WireItem.h"

#include <string>
#include <vector>

namespace wire
{
// A record of `count` positions, each an empty placeholder until set.
WireItem NewRecord(int count);
template <class R>
WireItem New()
{
    return NewRecord(R::kItemCount);
}

const WireItem* At(const WireItem& array, int position);
// The slot at the position; the array grows with placeholders to reach it.
WireItem& Slot(WireItem& array, int position);

template <int P>
int32_t Get(const WireItem& array, Field<ItemKind::Int, P>)
{
    const WireItem* item = At(array, P);
    return item != nullptr && item->kind == WireItem::Kind::Int ? item->integer : 0;
}
template <int P>
bool Get(const WireItem& array, Field<ItemKind::Bool, P>)
{
    const WireItem* item = At(array, P);
    return item != nullptr && item->kind == WireItem::Kind::Boolean && item->flag;
}
template <int P>
std::wstring Get(const WireItem& array, Field<ItemKind::Text, P>)
{
    const WireItem* item = At(array, P);
    return item != nullptr && item->kind == WireItem::Kind::String ? item->text : std::wstring();
}
// The bytes of a base64 item.
template <int P>
std::string Get(const WireItem& array, Field<ItemKind::Base64, P>)
{
    const WireItem* item = At(array, P);
    return item != nullptr && item->kind == WireItem::Kind::Base64 ? item->narrow : std::string();
}
// The attached file, or null.
template <int P>
const WireFile* Get(const WireItem& array, Field<ItemKind::File, P>)
{
    const WireItem* item = At(array, P);
    return item != nullptr && item->kind == WireItem::Kind::File ? &item->file : nullptr;
}
// The entries of a list; empty when the position holds none.
const std::vector<WireItem>& Entries(const WireItem& array, int position);
template <int P, class E>
const std::vector<WireItem>& Get(const WireItem& array, const ListField<P, E>&)
{
    return Entries(array, P);
}
// A record at a position (an array), or null.
const WireItem* RecordAt(const WireItem& array, int position);
template <int P>
std::vector<int32_t> Get(const WireItem& array, Field<ItemKind::IntList, P>)
{
    std::vector<int32_t> values;
    for (const WireItem& entry : Entries(array, P))
        if (entry.kind == WireItem::Kind::Int)
            values.push_back(entry.integer);
    return values;
}

template <int P>
void Set(WireItem& array, Field<ItemKind::Int, P>, int32_t value)
{
    Slot(array, P) = WireItem::Int(value);
}
template <int P>
void Set(WireItem& array, Field<ItemKind::Bool, P>, bool value)
{
    Slot(array, P) = WireItem::Bool(value);
}
template <int P>
void Set(WireItem& array, Field<ItemKind::Text, P>, std::wstring value)
{
    Slot(array, P) = WireItem::String(std::move(value));
}
template <int P>
void Set(WireItem& array, Field<ItemKind::DateTime, P>, std::string value)
{
    Slot(array, P) = WireItem::DateTime(std::move(value));
}
// Any item, e.g. a record, a list of records or an attached file.
void Put(WireItem& array, int position, WireItem item);
} // namespace wire
