/*
 * Manages the lifetime of an item array that is either owned on the heap, owned by a SOAP context,
 * or merely viewed; only the first kind is deleted here.
 */
#include "soap/records/SOAuxData.h"

SOAuxData::SOAuxData(struct soap* context)
    : context_(context), array_(soap_new_norlas__array(context, -1)), ownsArray_(true)
{
    ResizeItems(array_, kItemCount);
}

SOAuxData::SOAuxData(norlas__array* array) : array_(array) {}

SOAuxData::SOAuxData(const SOAuxData& other)
{
    *this = other;
}

SOAuxData& SOAuxData::operator=(const SOAuxData& other)
{
    if (this == &other)
        return *this;
    // Copied before Release, so a source that views this same array is still readable.
    norlas__array* copy = CopyArray(other.array_, nullptr);
    Release();
    context_ = nullptr;
    array_ = copy;
    ownsArray_ = true;
    return *this;
}

SOAuxData::~SOAuxData()
{
    Release();
}

norlas__array* SOAuxData::GetFilledArray()
{
    FillEmptyItems(array_);
    return array_;
}

void SOAuxData::Release()
{
    // An array of a context goes with the context.
    if (ownsArray_ && context_ == nullptr)
        delete array_;
    array_ = nullptr;
    ownsArray_ = false;
}
