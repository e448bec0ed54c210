/*
 * Implements the storage behind items: a private copy of a record's plain values and a counted
 * reference to a parent item.
 */
#include "ui/items/kinds/TarvoItemOf.h"

#include "soap/records/WorkflowRecords.h"

#include <algorithm>
#include <memory>

// Allocated without a SOAP context, so no context frees it and the destructor has to.
TarvoRecordValues::TarvoRecordValues() : array_(soap_new_norlas__array(nullptr, -1)) {}

TarvoRecordValues::~TarvoRecordValues()
{
    FreeItem(array_);
}

void TarvoRecordValues::Keep(const SOBase& record)
{
    const int count = ItemCount(record.GetArray());
    ResizeItems(array_, count);
    // A nested array leaves a null in its slot instead of being skipped, so later values keep the
    // positions their fields read from.
    for (int i = 0; i < std::min(count, ItemCount(array_)); ++i)
        SetRawItem(array_, i,
                   GetSubArray(record.GetArray(), i) != nullptr ? nullptr : GetRawItem(record.GetArray(), i));
}

void TarvoParentItem::Replace(norlas__array* nested)
{
    // The old parent goes first, so a record that yields no item leaves null.
    Reset();
    if (const std::unique_ptr<SOBase> record = SOBase::Create(nested))
        item_ = TarvoItem::Create(*record, true);
}

TarvoItem* TarvoParentItem::Get() const
{
    if (item_ != nullptr)
        item_->Retain();
    return item_;
}

void TarvoParentItem::Reset()
{
    if (item_ != nullptr)
        item_->Release();
    // Cleared so that a second Reset cannot release the same reference twice.
    item_ = nullptr;
}

std::vector<TarvoItem::PageStageInfo> ReadPageStages(const norlas__array* list)
{
    std::vector<TarvoItem::PageStageInfo> stages;
    for (int i = 0; i < ItemCount(list); ++i)
    {
        const SDPageStageInfo record(GetSubArray(list, i));
        stages.emplace_back(record.Get(SDPageStageInfo::PageStageId), record.Get(SDPageStageInfo::PageCount));
    }
    return stages;
}
