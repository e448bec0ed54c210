/*
 * Reads and writes single slots of a generic item array as typed values. Getters go through a
 * range check and a type check and fall back to a neutral value, so a caller cannot tell a missing
 * item from a stored zero or empty text. Most value setters go through SlotOf, which reuses an
 * item of the right type or replaces it, while whole items are put in place by Store. Memory
 * follows the array's SOAP context: with one, new items and bytes belong to it; without one, they
 * are on the heap and are released individually.
 */
#include "soap/records/NorlasItemAccess.h"

#include "common/TextConversions.h"
#include "soap/bindings/SoapItemTypes.h"

#include <cassert>
#include <cstdlib>
#include <cstring>

namespace
{
// The tests run left to right, so the array is not dereferenced when null. With a count of 3,
// indexes 0 to 2 pass, and only if the item block exists.
bool InRange(const norlas__array* array, int index)
{
    return array != nullptr && index >= 0 && index < array->__sizeitem && array->item != nullptr;
}

// Null stands alike for a bad index, an empty slot and an item of another type.
template <class T>
const T* TypedItem(const norlas__array* array, int index)
{
    return InRange(array, index) ? SoapItemAs<T>(array->item[index]) : nullptr;
}

// The slot as an item of class T: kept when it already is one, else replaced by a new one.
template <class T>
T* SlotOf(norlas__array* array, int index)
{
    if (!InRange(array, index))
    {
        // Callers size their arrays before they set positions.
        assert(!"item index beyond the array");
        return nullptr;
    }
    // A reference to the pointer, so that the assignment below changes the array itself.
    xsd__anyType*& slot = array->item[index];
    // The type code must match exactly, which is what makes the static_cast valid.
    if (slot != nullptr && slot->soap_type() == SoapItemTraits<T>::kType)
        return static_cast<T*>(slot);
    // Made before the old item is freed, so a failed allocation leaves the slot as it was.
    T* fresh = NewSoapItem<T>(array->soap);
    if (fresh == nullptr)
        return nullptr;
    FreeItem(slot);
    slot = fresh;
    return fresh;
}

// Without a slot the value is dropped silently; where assert is compiled out, the caller gets no
// sign of it.
template <class T, class V>
void SetValue(norlas__array* array, int index, const V& value)
{
    if (T* item = SlotOf<T>(array, index))
        item->__item = value;
}

// Replaces the slot with the item (already made in the array's context or on the heap).
void Store(norlas__array* array, int index, xsd__anyType* item)
{
    // The index is not checked here; both callers test it with InRange first.
    FreeItem(array->item[index]);
    array->item[index] = item;
}
} // namespace

void AppendItem(norlas__array* array, const xsd__anyType* item)
{
    if (array != nullptr)
        array->Append(const_cast<xsd__anyType*>(item));
}

norlas__array* CopyArray(const norlas__array* array, struct soap* context)
{
    return array != nullptr ? static_cast<norlas__array*>(array->Clone(context)) : nullptr;
}

void FillEmptyItems(norlas__array* array)
{
    if (array != nullptr)
        array->FillEmptySlots();
}

int ItemCount(const norlas__array* array)
{
    // A null array and a negative count both give 0, so the result can serve directly as a loop
    // bound.
    return array != nullptr && array->__sizeitem > 0 ? array->__sizeitem : 0;
}

void SetIntItem(norlas__array* array, int index, int32_t value)
{
    SetValue<xsd__int_>(array, index, value);
}

int32_t GetIntItem(const norlas__array* array, int index)
{
    const auto* item = TypedItem<xsd__int_>(array, index);
    return item != nullptr ? item->__item : 0;
}

void SetBoolItem(norlas__array* array, int index, bool value)
{
    SetValue<xsd__boolean_>(array, index, value);
}

bool GetBoolItem(const norlas__array* array, int index)
{
    const auto* item = TypedItem<xsd__boolean_>(array, index);
    return item != nullptr && item->__item;
}

void SetTextItem(norlas__array* array, int index, const std::wstring& value)
{
    SetValue<xsd__string_>(array, index, value);
}

std::wstring GetTextItem(const norlas__array* array, int index)
{
    if (!InRange(array, index))
        return {};
    // Also accepts classes derived from xsd__string_. An empty slot needs no test of its own,
    // since dynamic_cast of null gives null.
    const auto* item = dynamic_cast<const xsd__string_*>(array->item[index]);
    return item != nullptr ? item->__item : std::wstring();
}

void SetCStringItem(norlas__array* array, int index, const std::string& value)
{
    SetValue<xsd__cstring_>(array, index, value);
}

std::string GetCStringItem(const norlas__array* array, int index)
{
    const auto* item = TypedItem<xsd__cstring_>(array, index);
    return item != nullptr ? item->__item : std::string();
}

void SetDateItem(norlas__array* array, int index, const std::string& value)
{
    // The text is stored as given, with no check of its date format.
    SetValue<xsd__date_>(array, index, value);
}

std::string GetDateItem(const norlas__array* array, int index)
{
    const auto* item = TypedItem<xsd__date_>(array, index);
    return item != nullptr ? item->__item : std::string();
}

void SetDateTimeItem(norlas__array* array, int index, const std::string& value)
{
    SetValue<xsd__dateTime_>(array, index, value);
}

std::string GetDateTimeItem(const norlas__array* array, int index)
{
    const auto* item = TypedItem<xsd__dateTime_>(array, index);
    return item != nullptr ? item->__item : std::string();
}

void SetDoubleItem(norlas__array* array, int index, double value)
{
    SetValue<xsd__double_>(array, index, value);
}

double GetDoubleItem(const norlas__array* array, int index)
{
    const auto* item = TypedItem<xsd__double_>(array, index);
    return item != nullptr ? item->__item : 0.0;
}

void SetFloatItem(norlas__array* array, int index, float value)
{
    SetValue<xsd__float_>(array, index, value);
}

void SetBase64Item(norlas__array* array, int index, const unsigned char* bytes, int size)
{
    auto* item = SlotOf<xsd__base64Binary_>(array, index);
    if (item == nullptr)
        return;
    xsd__base64Binary& block = item->__item;
    struct soap* context = item->soap;
    // Bytes of a heap item came from malloc below and are freed here; those of a context item are
    // left to the context.
    if (context == nullptr)
        std::free(block.__ptr);
    // Cleared before the early returns, so empty input or a failed allocation leaves an empty
    // block and not a pointer to released bytes.
    block.__ptr = nullptr;
    block.__size = 0;
    if (bytes == nullptr || size <= 0)
        return;
    const auto length = static_cast<size_t>(size);
    // The allocator must match the release above: context memory for a context item, malloc for a
    // heap item.
    void* copy = context != nullptr ? soap_malloc(context, length) : std::malloc(length);
    if (copy == nullptr)
        return;
    std::memcpy(copy, bytes, length);
    block.__ptr = static_cast<unsigned char*>(copy);
    block.__size = size;
}

// Returns a view, not a copy; it is valid only until the item is replaced or its array or context
// goes away.
std::span<const unsigned char> GetBase64Item(const norlas__array* array, int index)
{
    const auto* item = TypedItem<xsd__base64Binary_>(array, index);
    if (item == nullptr || item->__item.__ptr == nullptr || item->__item.__size <= 0)
        return {};
    return {item->__item.__ptr, static_cast<size_t>(item->__item.__size)};
}

void SetFileItem(norlas__array* array, int index, const std::wstring& path, const char* attachmentType,
                 const std::wstring& name)
{
    if (!InRange(array, index))
    {
        assert(!"item index beyond the array");
        return;
    }
    array->SetFileItem(index, WideToPath(path).string(), attachmentType, name);
}

// The item stays the array's property. The const is cast away so that callers can edit it in
// place, as SDInfoDoc::SetFileReference does.
norlas__attachedDataFile* GetFileItem(const norlas__array* array, int index)
{
    return const_cast<norlas__attachedDataFile*>(TypedItem<norlas__attachedDataFile>(array, index));
}

std::wstring GetFileNameItem(const norlas__array* array, int index)
{
    const norlas__attachedDataFile* file = GetFileItem(array, index);
    return file != nullptr ? file->mName : std::wstring();
}

void SetSubArray(norlas__array* array, int index, const norlas__array* list)
{
    if (!InRange(array, index))
    {
        assert(!"item index beyond the array");
        return;
    }
    // The null test matters: two heap arrays both have a null context, yet each must keep its own
    // items, so they take the copying branch. A list shared within a context is not copied, so
    // later changes to it show in both places. A null list empties the slot.
    if (list != nullptr && list->soap != nullptr && list->soap == array->soap)
        Store(array, index, const_cast<norlas__array*>(list));
    else
        Store(array, index, CopyArray(list, array->soap));
}

norlas__array* GetSubArray(const norlas__array* array, int index)
{
    return const_cast<norlas__array*>(TypedItem<norlas__array>(array, index));
}

norlas__array* GetOrCreateSubArray(norlas__array* array, int index)
{
    return SlotOf<norlas__array>(array, index);
}

void AddIntToListItem(norlas__array* array, int index, int32_t value)
{
    norlas__array* list = GetOrCreateSubArray(array, index);
    if (list == nullptr)
        return;
    // With two items in the list, it grows to three and the value goes to index 2. The count is
    // tested again because the resize may not have taken effect.
    const int count = ItemCount(list);
    ResizeItems(list, count + 1);
    if (ItemCount(list) == count + 1)
        SetIntItem(list, count, value);
}

void SetRawItem(norlas__array* array, int index, const xsd__anyType* item)
{
    // Unlike the typed setters, a bad index is ignored here without an assert. The clone below is
    // made before Store frees the old item, so the slot's own item may be passed.
    if (!InRange(array, index))
        return;
    // Into the array's own context, so the copy goes with it.
    Store(array, index, item != nullptr ? item->Clone(array->soap) : nullptr);
}

xsd__anyType* GetRawItem(const norlas__array* array, int index)
{
    // Hands out the stored item itself, which the next setter on this slot may free.
    return InRange(array, index) ? array->item[index] : nullptr;
}
