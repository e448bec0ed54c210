#pragma once
// Synthetic server object records for the item tests, built item by item on the heap.

#include "soap/records/SOBase.h"

#include <initializer_list>
#include <string>

class RecordBuilder
{
public:
    RecordBuilder(int32_t kind, int32_t id, int itemCount = 45) : record_(kind, nullptr, itemCount)
    {
        SetIntItem(record_.GetArray(), 1, id);
    }

    RecordBuilder& Int(int position, int32_t value)
    {
        SetIntItem(record_.GetArray(), position, value);
        return *this;
    }
    RecordBuilder& Text(int position, const std::wstring& value)
    {
        SetTextItem(record_.GetArray(), position, value);
        return *this;
    }
    RecordBuilder& Bool(int position, bool value)
    {
        SetBoolItem(record_.GetArray(), position, value);
        return *this;
    }
    // Server date and date-time texts ("%Y-%m-%d", "%Y-%m-%d %H:%M:%S").
    RecordBuilder& Date(int position, const std::string& value)
    {
        SetDateItem(record_.GetArray(), position, value);
        return *this;
    }
    RecordBuilder& DateTime(int position, const std::string& value)
    {
        SetDateTimeItem(record_.GetArray(), position, value);
        return *this;
    }
    // A list of records at the position.
    RecordBuilder& List(int position, std::initializer_list<const RecordBuilder*> entries)
    {
        norlas__array* list = GetOrCreateSubArray(record_.GetArray(), position);
        for (const RecordBuilder* entry : entries)
            AppendItem(list, entry->Array());
        return *this;
    }
    // A record nested at the position.
    RecordBuilder& Nested(int position, const RecordBuilder& nested)
    {
        SetSubArray(record_.GetArray(), position, nested.Array());
        return *this;
    }
    // A list of ints at the position.
    RecordBuilder& Ints(int position, std::initializer_list<int32_t> values)
    {
        GetOrCreateSubArray(record_.GetArray(), position);
        for (int32_t value : values)
            AddIntToListItem(record_.GetArray(), position, value);
        return *this;
    }

    const SOBase& Record() const { return record_; }
    norlas__array* Array() const { return record_.GetArray(); }

private:
    SOBase record_;
};

// A plain record (not a server object) of the given item count.
inline RecordBuilder Entry(int itemCount)
{
    return RecordBuilder(0, 0, itemCount);
}
