#include "ui/items/kinds/TarvoItemOf.h"

#include "soap/records/WorkflowRecords.h"

#include <memory>

void TarvoParentItem::Replace(norlas__array* nested)
{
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
    item_ = nullptr;
}

namespace
{
template <class T>
void Put(std::vector<std::pair<int, T>>& values, int position, T value)
{
    for (auto& [kept, held] : values)
        if (kept == position)
        {
            held = std::move(value);
            return;
        }
    values.emplace_back(position, std::move(value));
}

template <class T>
T ValueAt(const std::vector<std::pair<int, T>>& values, int position)
{
    for (const auto& [kept, held] : values)
        if (kept == position)
            return held;
    return T{};
}
} // namespace

void TarvoKeptValues::KeepInt(const SOBase& record, std::initializer_list<int> positions)
{
    for (int p : positions)
        Put(ints_, p, GetIntItem(record.GetArray(), p));
}

void TarvoKeptValues::KeepText(const SOBase& record, std::initializer_list<int> positions)
{
    for (int p : positions)
        Put(texts_, p, GetTextItem(record.GetArray(), p));
}

void TarvoKeptValues::KeepFlag(const SOBase& record, std::initializer_list<int> positions)
{
    for (int p : positions)
        Put(flags_, p, GetBoolItem(record.GetArray(), p));
}

void TarvoKeptValues::KeepDateTime(const SOBase& record, std::initializer_list<int> positions)
{
    for (int p : positions)
        Put(dates_, p, GetDateTimeItem(record.GetArray(), p));
}

int32_t TarvoKeptValues::GetInt(int position) const
{
    return ValueAt(ints_, position);
}

std::wstring TarvoKeptValues::GetText(int position) const
{
    return ValueAt(texts_, position);
}

bool TarvoKeptValues::GetFlag(int position) const
{
    return ValueAt(flags_, position);
}

std::string TarvoKeptValues::GetDateTime(int position) const
{
    return ValueAt(dates_, position);
}

std::set<int32_t> ReadObjectFunctionIds(const norlas__array* list)
{
    std::set<int32_t> ids;
    for (int i = 0; i < ItemCount(list); ++i)
        ids.insert(GetIntItem(GetSubArray(list, i), 0));
    return ids;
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
