#include "soap/access/SoapIndependentValues.h"

#include "soap/bindings/SoapBindings.h"

namespace
{
// The element just peeked: whether a reference read before it names its id.
bool IsNamed(struct soap* context)
{
    return *context->id != '\0' && soap_lookup_type(context, context->id) != 0;
}

// The element just peeked, without an xsi:type, named as its type is: read as that type.
void TypeByItsName(struct soap* context)
{
    if (*context->type == '\0')
        soap_strcpy(context->type, sizeof context->type, context->tag);
}
} // namespace

int ReadIndependentValues(struct soap* context)
{
    for (;;)
    {
        if (soap_peek_element(context) != SOAP_OK)
            break;
        const bool named = IsNamed(context);
        if (named)
            TypeByItsName(context);
        int type = 0;
        if ((named || context->version == 1) && soap_getelement(context, nullptr, &type) != nullptr)
            continue;
        if (context->error == SOAP_OK || context->error == SOAP_TAG_MISMATCH)
            context->error = soap_ignore_element(context);
        if (context->error != SOAP_OK)
            break;
    }
    if (context->error == SOAP_NO_TAG || context->error == SOAP_EOF)
        context->error = SOAP_OK;
    return context->error;
}
