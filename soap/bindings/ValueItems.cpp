// Hand-written members of the value items: copying, the value as text, the empty test.
#include "soap/bindings/SoapBindings.h"

#include "common/TextConversions.h"

#include <cstdlib>
#include <cstring>
#include <locale>
#include <sstream>

namespace
{
// A new item of the same class holding the same value, in the target context or on the heap.
template <class T>
xsd__anyType* CloneValue(const T& source, struct soap* target, T* (*allocate)(struct soap*, int))
{
    // The -1 asks for a single object instead of an array.
    T* copy = allocate(target, -1);
    if (copy != nullptr)
        copy->__item = source.__item;
    return copy;
}

// Writes a number the same way on every machine: the classic locale gives a decimal point and no
// digit grouping, so 1234.5 becomes "1234.500000". Fixed notation rules out exponents, so
// 0.0000001 becomes "0.000000". Integers ignore the precision: 42 stays "42".
template <class N>
std::wstring NumberText(N value)
{
    std::wostringstream out;
    out.imbue(std::locale::classic());
    out.setf(std::ios::fixed, std::ios::floatfield);
    out.precision(6);
    out << value;
    return out.fail() ? std::wstring() : out.str();
}
} // namespace

// A free-standing item owns its bytes (allocated with malloc); in a context they are the context's.
xsd__base64Binary_::~xsd__base64Binary_()
{
    if (soap == nullptr)
        std::free(__item.__ptr);
}

// The result is a plain xsd__anyType whatever class this item has, and takes nothing over from it.
xsd__anyType* xsd__anyType::Clone(struct soap* target) const
{
    return soap_new_xsd__anyType(target, -1);
}

std::wstring xsd__anyType::ValueAsText() const
{
    return {};
}

bool xsd__anyType::IsEmpty() const
{
    return false;
}

xsd__anyType* xsd__string_::Clone(struct soap* target) const
{
    return CloneValue(*this, target, soap_new_xsd__string_);
}

std::wstring xsd__string_::ValueAsText() const
{
    return __item;
}

xsd__anyType* xsd__cstring_::Clone(struct soap* target) const
{
    return CloneValue(*this, target, soap_new_xsd__cstring_);
}

// The item holds UTF-8, unlike xsd__string_, whose text is wide already.
std::wstring xsd__cstring_::ValueAsText() const
{
    return Utf8ToWide(__item);
}

xsd__anyType* xsd__double_::Clone(struct soap* target) const
{
    return CloneValue(*this, target, soap_new_xsd__double_);
}

std::wstring xsd__double_::ValueAsText() const
{
    return NumberText(__item);
}

xsd__anyType* xsd__float_::Clone(struct soap* target) const
{
    return CloneValue(*this, target, soap_new_xsd__float_);
}

// Six decimals can show a float's rounding: 1234.1 is held as 1234.0999756 and reads
// "1234.099976".
std::wstring xsd__float_::ValueAsText() const
{
    return NumberText(__item);
}

xsd__anyType* xsd__int_::Clone(struct soap* target) const
{
    return CloneValue(*this, target, soap_new_xsd__int_);
}

std::wstring xsd__int_::ValueAsText() const
{
    return NumberText(__item);
}

xsd__anyType* xsd__boolean_::Clone(struct soap* target) const
{
    return CloneValue(*this, target, soap_new_xsd__boolean_);
}

std::wstring xsd__boolean_::ValueAsText() const
{
    return __item ? L"1" : L"0";
}

xsd__anyType* xsd__dateTime_::Clone(struct soap* target) const
{
    return CloneValue(*this, target, soap_new_xsd__dateTime_);
}

// The stored text is passed on as it stands, neither parsed nor checked as a date.
std::wstring xsd__dateTime_::ValueAsText() const
{
    return Utf8ToWide(__item);
}

xsd__anyType* xsd__date_::Clone(struct soap* target) const
{
    return CloneValue(*this, target, soap_new_xsd__date_);
}

std::wstring xsd__date_::ValueAsText() const
{
    return Utf8ToWide(__item);
}

xsd__anyType* xsd__time_::Clone(struct soap* target) const
{
    return CloneValue(*this, target, soap_new_xsd__time_);
}

std::wstring xsd__time_::ValueAsText() const
{
    return Utf8ToWide(__item);
}

// Copies the bytes as well, since a shared pointer would leave two items depending on one owner's
// lifetime.
xsd__anyType* xsd__base64Binary_::Clone(struct soap* target) const
{
    xsd__base64Binary_* copy = soap_new_xsd__base64Binary_(target, -1);
    // A size of zero or less counts as no bytes; a negative one would turn into a huge size_t
    // below.
    if (copy == nullptr || __item.__ptr == nullptr || __item.__size <= 0)
        return copy;
    const auto size = static_cast<size_t>(__item.__size);
    // The allocator must match the owner: the destructor calls free only for an item without a
    // context.
    void* bytes = target != nullptr ? soap_malloc(target, size) : std::malloc(size);
    if (bytes == nullptr)
    {
        // The caller gets a whole copy or null, never an item that lost its bytes.
        FreeItem(copy);
        return nullptr;
    }
    std::memcpy(bytes, __item.__ptr, size);
    copy->__item.__ptr = static_cast<unsigned char*>(bytes);
    copy->__item.__size = __item.__size;
    return copy;
}

xsd__anyType* norlas__empty::Clone(struct soap* target) const
{
    return soap_new_norlas__empty(target, -1);
}

bool norlas__empty::IsEmpty() const
{
    return true;
}

// An item in a context must go through soap_delete, which also takes it off the context's list; a
// plain delete would leave it there to be destroyed again. Bytes from soap_malloc stay until the
// context releases its data.
void FreeItem(xsd__anyType* item)
{
    if (item == nullptr)
        return;
    if (item->soap != nullptr)
        soap_delete(item->soap, item);
    else
        delete item;
}
