#pragma once
// The record of one auxiliary-data value (and of a user preference: type in item 0, value in 6,
// two ints in 9 and 10, key in 11). Unlike the records, a view of an array never has a context
// and an assignment always takes a heap copy.

#include "soap/records/NorlasItemAccess.h"
#include "soap/records/SoapRecordField.h"

#include <string>

class SOAuxData
{
public:
    static constexpr int kItemCount = 12;
    static constexpr FieldInfo kLayout[] = {{0, ItemKind::Int},   {1, ItemKind::Text}, {2, ItemKind::Int},
                                            {3, ItemKind::Bool},  {4, ItemKind::Bool}, {5, ItemKind::Bool},
                                            {6, ItemKind::Value}, {8, ItemKind::Int},  {9, ItemKind::Int},
                                            {10, ItemKind::Int},  {11, ItemKind::Text}};

    // A new record in the context, or on the heap when it is null.
    explicit SOAuxData(struct soap* context = nullptr);
    // A view of an existing array.
    explicit SOAuxData(norlas__array* array);
    SOAuxData(const SOAuxData& other);
    SOAuxData& operator=(const SOAuxData& other);
    virtual ~SOAuxData();

    norlas__array* GetArray() const { return array_; }
    struct soap* GetContext() const { return context_; }
    bool OwnsArray() const { return ownsArray_; }
    // Empty slots filled with placeholders, for appending to a command's parameter list.
    norlas__array* GetFilledArray();

    // Item 0: the datum's id (or the preference type).
    void SetId(int32_t id) { SetIntItem(array_, 0, id); }
    int32_t GetId() const { return GetIntItem(array_, 0); }
    std::wstring GetLabel() const { return GetTextItem(array_, 1); }
    // Item 2: the property type code.
    int32_t GetType() const { return GetIntItem(array_, 2); }
    bool GetFlag3() const { return GetBoolItem(array_, 3); }
    // Item 4: only data with this flag become object properties.
    bool IsProperty() const { return GetBoolItem(array_, 4); }
    bool GetFlag5() const { return GetBoolItem(array_, 5); }
    // Item 6: the value, a text, int or double item.
    void SetValue(const wchar_t* text) { SetTextItem(array_, 6, text != nullptr ? text : L""); }
    void SetValue(int32_t value) { SetIntItem(array_, 6, value); }
    void SetValue(double value) { SetDoubleItem(array_, 6, value); }
    const xsd__anyType* GetValue() const { return GetRawItem(array_, 6); }
    int32_t GetInt8() const { return GetIntItem(array_, 8); }
    void SetInt9(int32_t value) { SetIntItem(array_, 9, value); }
    int32_t GetInt9() const { return GetIntItem(array_, 9); }
    void SetInt10(int32_t value) { SetIntItem(array_, 10, value); }
    int32_t GetInt10() const { return GetIntItem(array_, 10); }
    // Item 11: a preference's key.
    void SetKey(const std::wstring& key) { SetTextItem(array_, 11, key); }
    std::wstring GetKey() const { return GetTextItem(array_, 11); }

private:
    void Release();

    struct soap* context_ = nullptr;
    norlas__array* array_ = nullptr;
    bool ownsArray_ = false;
};
