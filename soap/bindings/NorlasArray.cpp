// Hand-written members of the generic item array. A free-standing array owns its items and its
// slot table (malloc); an array of a SOAP context leaves both to the context.
#include "soap/bindings/SoapBindings.h"

#include "common/NorlaException.h"
#include "common/TextConversions.h"
#include "soap/bindings/SoapFileRef.h"
#include "soap/bindings/SoapItemTypes.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace
{
xsd__anyType** AllocateSlots(struct soap* context, int count)
{
    if (count <= 0)
        return nullptr;
    const size_t bytes = sizeof(xsd__anyType*) * static_cast<size_t>(count);
    void* block = context != nullptr ? soap_malloc(context, bytes) : std::malloc(bytes);
    if (block != nullptr)
        std::memset(block, 0, bytes);
    return static_cast<xsd__anyType**>(block);
}

void ReleaseSlots(struct soap* context, xsd__anyType** slots)
{
    if (slots == nullptr)
        return;
    if (context != nullptr)
        soap_dealloc(context, slots);
    else
        std::free(slots);
}
} // namespace

norlas__array::~norlas__array()
{
    if (soap != nullptr)
        return;
    for (int i = 0; i < __sizeitem; ++i)
        delete item[i];
    std::free(item);
}

xsd__anyType* norlas__array::Clone(struct soap* target) const
{
    norlas__array* copy = soap_new_norlas__array(target, -1);
    if (copy == nullptr)
        return nullptr;
    // An array the runtime gave up on half-way keeps the count of the items it read but not
    // the items (the runtime skips such a value as unknown and goes on, and what refers to its
    // id still gets it): it has none, as the item access takes it.
    const int count = item != nullptr ? __sizeitem : 0;
    copy->item = AllocateSlots(target, count);
    if (count > 0 && copy->item == nullptr)
    {
        FreeItem(copy);
        return nullptr;
    }
    copy->__sizeitem = count;
    for (int i = 0; i < count; ++i)
        copy->item[i] = item[i] != nullptr ? item[i]->Clone(target) : nullptr;
    return copy;
}

xsd__anyType** norlas__array::ItemAt(int index)
{
    return item + index;
}

void norlas__array::Append(xsd__anyType* newItem)
{
    xsd__anyType* stored = newItem;
    if (newItem != nullptr && (soap == nullptr || newItem->soap != soap))
        stored = newItem->Clone(soap);
    const int oldCount = __sizeitem > 0 ? __sizeitem : 0;
    xsd__anyType** slots = AllocateSlots(soap, oldCount + 1);
    if (slots == nullptr)
    {
        if (stored != newItem)
            FreeItem(stored);
        return;
    }
    if (oldCount > 0)
        std::memcpy(slots, item, sizeof(xsd__anyType*) * static_cast<size_t>(oldCount));
    slots[oldCount] = stored;
    ReleaseSlots(soap, item);
    item = slots;
    __sizeitem = oldCount + 1;
}

void norlas__array::FillEmptySlots()
{
    for (int i = 0; i < __sizeitem; ++i)
        if (item[i] == nullptr)
            item[i] = NewSoapItem<norlas__empty>(soap);
}

void norlas__array::SetFileItem(int index, const std::string& filePath, const char* contentType,
                                const std::wstring& name)
{
    std::error_code error;
    const auto size = std::filesystem::file_size(std::filesystem::path(filePath), error);
    if (error)
        ThrowWithLocation(NorlaException("Cannot attach file: " + filePath));
    // The attachment's size travels as a 32-bit count.
    if (size > static_cast<uintmax_t>(INT_MAX))
        ThrowWithLocation(NorlaException("File too large to attach: " + filePath));

    norlas__attachedDataFile* file = soap_new_norlas__attachedDataFile(soap, -1);
    if (file == nullptr)
        ThrowWithLocation(NorlaException("Out of memory"));
    file->SetContentType(contentType);
    file->SetBytePointer(reinterpret_cast<unsigned char*>(NewSoapFileRef(soap, filePath)));
    file->mName = !name.empty() ? name : PathToWide(std::filesystem::path(filePath).filename());
    file->SetSize(static_cast<int>(size));
    FreeItem(item[index]);
    item[index] = file;
}

void FreeItemTree(xsd__anyType* item)
{
    if (item == nullptr)
        return;
    struct soap* context = item->soap;
    if (context == nullptr)
    {
        // A heap array deletes its own items.
        delete item;
        return;
    }
    if (item->soap_type() == SOAP_TYPE_norlas__array)
    {
        auto* array = static_cast<norlas__array*>(item);
        // Read in order, so the last item is the newest.
        for (int i = array->__sizeitem - 1; i >= 0; --i)
            FreeItemTree(array->item[i]);
        ReleaseSlots(context, array->item);
        array->item = nullptr;
        array->__sizeitem = 0;
    }
    soap_delete(context, item);
}

void ResizeItems(norlas__array* array, int count)
{
    if (array == nullptr)
        return;
    if (count < 0)
        count = 0;
    const int oldCount = array->__sizeitem > 0 ? array->__sizeitem : 0;
    xsd__anyType** slots = AllocateSlots(array->soap, count);
    if (count > 0 && slots == nullptr)
        return;
    for (int i = 0; i < oldCount; ++i)
    {
        if (i < count)
            slots[i] = array->item[i];
        else
            FreeItem(array->item[i]);
    }
    ReleaseSlots(array->soap, array->item);
    array->item = slots;
    array->__sizeitem = count;
}
