/*
 * Parks memory on a spare context; both moves are one runtime call with its two arguments swapped.
 */
#include "soap/access/SoapExchangeMemory.h"

#include "stdsoap2.h"

#include <new>

SoapExchangeMemory::SoapExchangeMemory() : held_(soap_new())
{
    if (held_ == nullptr)
        throw std::bad_alloc();
}

SoapExchangeMemory::~SoapExchangeMemory()
{
    // The context's lists must be emptied while the context itself still exists.
    soap_destroy(held_);
    soap_end(held_);
    soap_free(held_);
}

void SoapExchangeMemory::HoldApart(struct soap* context)
{
    soap_delegate_deletion(context, held_);
}

void SoapExchangeMemory::GiveBack(struct soap* context)
{
    soap_delegate_deletion(held_, context);
}
