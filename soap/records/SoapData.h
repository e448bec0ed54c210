#pragma once
// The base of the typed records and server objects: a view over one generic item array that
// either owns the array (a heap record) or only looks at it (an array of a SOAP context, or one
// somebody else owns). Positions are read and written through the field constants of the
// derived classes.

#include "soap/records/NorlasItemAccess.h"
#include "soap/records/SoapRecordField.h"

#include <span>
#include <string>

class SoapData
{
public:
    // A new record of `itemCount` empty items: in the context (belonging to it) or, without one,
    // a heap array the record owns.
    SoapData(int itemCount, struct soap* context);
    // A view of an existing array (may be null); its context is the array's.
    explicit SoapData(norlas__array* array);
    // As assignment: shares an array of a SOAP context, copies a heap one.
    SoapData(const SoapData& other);
    SoapData& operator=(const SoapData& other);
    virtual ~SoapData();

    norlas__array* GetArray() const { return array_; }
    struct soap* GetContext() const { return context_; }
    bool OwnsArray() const { return ownsArray_; }
    int GetItemCount() const { return ItemCount(array_); }
    // The array with its empty slots filled by placeholders, so every position reaches the
    // server; null without array.
    norlas__array* GetFilledArray();

    template <int P>
    int32_t Get(IntField<P>) const
    {
        return GetIntItem(array_, P);
    }
    template <int P>
    void Set(IntField<P>, int32_t value)
    {
        SetIntItem(array_, P, value);
    }
    template <int P>
    bool Get(BoolField<P>) const
    {
        return GetBoolItem(array_, P);
    }
    template <int P>
    void Set(BoolField<P>, bool value)
    {
        SetBoolItem(array_, P, value);
    }
    template <int P>
    std::wstring Get(TextField<P>) const
    {
        return GetTextItem(array_, P);
    }
    template <int P>
    void Set(TextField<P>, const std::wstring& value)
    {
        SetTextItem(array_, P, value);
    }
    template <int P>
    std::string Get(CStringField<P>) const
    {
        return GetCStringItem(array_, P);
    }
    template <int P>
    void Set(CStringField<P>, const std::string& value)
    {
        SetCStringItem(array_, P, value);
    }
    template <int P>
    std::string Get(DateTimeField<P>) const
    {
        return GetDateTimeItem(array_, P);
    }
    template <int P>
    void Set(DateTimeField<P>, const std::string& value)
    {
        SetDateTimeItem(array_, P, value);
    }
    template <int P>
    std::string Get(DateField<P>) const
    {
        return GetDateItem(array_, P);
    }
    template <int P>
    void Set(DateField<P>, const std::string& value)
    {
        SetDateItem(array_, P, value);
    }
    template <int P>
    double Get(DoubleField<P>) const
    {
        return GetDoubleItem(array_, P);
    }
    template <int P>
    void Set(DoubleField<P>, double value)
    {
        SetDoubleItem(array_, P, value);
    }
    template <int P>
    std::span<const unsigned char> Get(Base64Field<P>) const
    {
        return GetBase64Item(array_, P);
    }
    template <int P>
    void Set(Base64Field<P>, std::span<const unsigned char> bytes)
    {
        SetBase64Item(array_, P, bytes.data(), static_cast<int>(bytes.size()));
    }
    // The attached file's name; empty when none.
    template <int P>
    std::wstring Get(FileField<P>) const
    {
        return GetFileNameItem(array_, P);
    }
    template <int P>
    norlas__attachedDataFile* GetFile(FileField<P>) const
    {
        return GetFileItem(array_, P);
    }
    template <int P>
    void SetFile(FileField<P>, const std::wstring& path, const char* attachmentType,
                 const std::wstring& name = {})
    {
        SetFileItem(array_, P, path, attachmentType, name);
    }
    template <int P>
    const xsd__anyType* Get(ValueField<P>) const
    {
        return GetRawItem(array_, P);
    }
    template <int P>
    void Set(ValueField<P>, const xsd__anyType* value)
    {
        SetRawItem(array_, P, value);
    }

    // Lists of records.
    template <int P, class E>
    int Count(ListField<P, E>) const
    {
        return ItemCount(GetSubArray(array_, P));
    }
    // Entry i wrapped in a record of the element class and assigned to `out`; false (and `out`
    // unchanged) when there is no list, no such entry, or the entry is not an array.
    template <int P, class E>
    bool GetElement(ListField<P, E>, int index, E& out) const
    {
        norlas__array* entry = GetSubArray(GetSubArray(array_, P), index);
        if (entry == nullptr)
            return false;
        const E wrapped(entry);
        out = wrapped;
        return true;
    }
    // The element's empty positions are filled first, so each reaches the server.
    template <int P, class E>
    void Append(ListField<P, E>, SoapData& element)
    {
        AppendItem(GetOrCreateSubArray(array_, P), element.GetFilledArray());
    }
    template <int P, class E>
    norlas__array* Get(ListField<P, E>) const
    {
        return GetSubArray(array_, P);
    }
    template <int P, class E>
    norlas__array* GetOrCreate(ListField<P, E>)
    {
        return GetOrCreateSubArray(array_, P);
    }

    // Lists of ints.
    template <int P>
    int Count(IntListField<P>) const
    {
        return ItemCount(GetSubArray(array_, P));
    }
    template <int P>
    int32_t GetAt(IntListField<P>, int index) const
    {
        return GetIntItem(GetSubArray(array_, P), index);
    }
    template <int P>
    void Append(IntListField<P>, int32_t value)
    {
        AddIntToListItem(array_, P, value);
    }

private:
    void Release();

    norlas__array* array_ = nullptr;
    struct soap* context_ = nullptr;
    bool ownsArray_ = false;
};

// A record class with a fixed item count: new records get that many empty items.
template <int N>
class SoapRecord : public SoapData
{
public:
    static constexpr int kItemCount = N;

    // A new record on the heap.
    SoapRecord() : SoapData(N, nullptr) {}
    // A new record in the context (on the heap when it is null).
    explicit SoapRecord(struct soap* context) : SoapData(N, context) {}
    // A view of an existing array.
    explicit SoapRecord(norlas__array* array) : SoapData(array) {}
};
