/*
 * Gives a record its array and settles who deletes it. An array made without a context is owned
 * and deleted in Release; one from a context, or one merely wrapped, is left alone. Assignment is
 * where this matters: a source with a context shares its array, while one without hands over a
 * private copy.
 */
#include "soap/records/SoapData.h"

std::string_view ItemKindName(ItemKind kind)
{
    switch (kind)
    {
    case ItemKind::Int:
        return "int";
    case ItemKind::Bool:
        return "bool";
    case ItemKind::Text:
        return "text";
    case ItemKind::CString:
        return "narrow";
    case ItemKind::DateTime:
        return "datetime";
    case ItemKind::Date:
        return "date";
    case ItemKind::Double:
        return "double";
    case ItemKind::Float:
        return "float";
    case ItemKind::Base64:
        return "base64";
    case ItemKind::File:
        return "file";
    case ItemKind::Value:
        return "value";
    case ItemKind::List:
        return "list";
    case ItemKind::IntList:
        return "intlist";
    case ItemKind::Object:
        return "object";
    }
    return "?";
}

// The -1 asks gSOAP for a single object rather than an array of them, which is why Release uses
// delete and not delete[].
SoapData::SoapData(int itemCount, struct soap* context)
    : array_(soap_new_norlas__array(context, -1)), context_(context), ownsArray_(context == nullptr)
{
    ResizeItems(array_, itemCount);
}

SoapData::SoapData(norlas__array* array)
    : array_(array), context_(array != nullptr ? array->soap : nullptr), ownsArray_(false)
{
}

// The members start out null and not owning, so the Release inside the assignment has nothing to
// delete.
SoapData::SoapData(const SoapData& other)
{
    *this = other;
}

SoapData& SoapData::operator=(const SoapData& other)
{
    if (this == &other)
        return *this;
    // Copied before ours goes: the other record may look at the array this one owns.
    norlas__array* taken = other.context_ != nullptr ? other.array_ : CopyArray(other.array_, nullptr);
    Release();
    array_ = taken;
    context_ = other.context_;
    ownsArray_ = other.context_ == nullptr && taken != nullptr;
    return *this;
}

SoapData::~SoapData()
{
    Release();
}

norlas__array* SoapData::GetFilledArray()
{
    FillEmptyItems(array_);
    return array_;
}

void SoapData::Release()
{
    if (ownsArray_)
        delete array_;
    array_ = nullptr;
    ownsArray_ = false;
}
