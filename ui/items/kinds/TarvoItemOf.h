#pragma once
// What every item class shares: its fixed kind, the record it was last filled from (which its
// getters read), the refresh guarded by that kind, its type key and the parent item some
// classes hold.

#include "ui/items/TarvoItem.h"

#include "soap/records/SOBase.h"
#include "soap/records/TarvoObjectKind.h"

#include <set>
#include <vector>

// A heap copy of a record's values beyond the answer they came from. Lists and nested objects
// are left out: the item classes read those into structures of their own, and ten thousand
// items each with a second copy of its lists weighed more than the items.
class TarvoRecordValues
{
public:
    TarvoRecordValues();
    TarvoRecordValues(const TarvoRecordValues&) = delete;
    TarvoRecordValues& operator=(const TarvoRecordValues&) = delete;
    ~TarvoRecordValues();

    // Replaces the values with the record's, in place (the array stays the same object).
    void Keep(const SOBase& record);
    norlas__array* GetArray() const { return array_; }

private:
    norlas__array* array_;
};

template <int32_t Kind, class Record>
class TarvoItemOf : public TarvoItem
{
public:
    static constexpr int32_t kKind = Kind;

    void Update(const SOBase& record) override
    {
        if (record.Get(SOBase::Kind) == Kind)
            Fill(record);
    }
    std::string GetTypeKey() const override { return GetObjectKindName(Kind); }

    // The record the item was last filled from, without its lists; empty for a blank item.
    const Record& GetRecord() const { return record_; }

protected:
    TarvoItemOf() : TarvoItem(Kind) {}

    // Construction and refresh: keeps the record, then reads what the class holds beside it.
    void Fill(const SOBase& record)
    {
        values_.Keep(record);
        id_ = record.Get(SOBase::Id);
        FillLists(record);
    }
    // The lists, extra properties, channels and parent of the class, from the full record.
    virtual void FillLists(const SOBase& record) {}

    template <class Field>
    auto Read(Field field) const
    {
        return record_.Get(field);
    }

private:
    TarvoRecordValues values_;
    Record record_{values_.GetArray()};
};

// The item of the object that contains another, held with one reference.
class TarvoParentItem
{
public:
    TarvoParentItem() = default;
    TarvoParentItem(const TarvoParentItem&) = delete;
    TarvoParentItem& operator=(const TarvoParentItem&) = delete;
    ~TarvoParentItem() { Reset(); }

    // Releases the old parent, then takes the one the nested record names (none when absent or
    // of a kind without items). The nested record is partial, so a cached parent is kept as it is.
    void Replace(norlas__array* nested);
    // With one reference for the caller, or null.
    TarvoItem* Get() const;
    // Borrowed, for reading.
    const TarvoItem* Peek() const { return item_; }

private:
    void Reset();

    TarvoItem* item_ = nullptr;
};

// One entry per page-stage record, in record order.
std::vector<TarvoItem::PageStageInfo> ReadPageStages(const norlas__array* list);

// The ids of a record's list of object functions, ascending and without repeats; an entry that
// is no record names none.
template <int P, class Entry>
std::set<int32_t> ReadObjectFunctionIds(const SOBase& record, ListField<P, Entry> list)
{
    std::set<int32_t> ids;
    const norlas__array* entries = record.Get(list);
    for (int i = 0; i < ItemCount(entries); ++i)
        if (norlas__array* entry = GetSubArray(entries, i))
            ids.insert(Entry(entry).Get(Entry::Id));
    return ids;
}
