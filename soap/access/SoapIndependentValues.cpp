#include "soap/access/SoapIndependentValues.h"

#include "soap/bindings/SoapBindings.h"

#include <fmt/format.h>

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

// A value read where a reference says "a value of any type" that came of no type the client
// knows: what its element held was passed over.
bool OfNoKnownType(int type, const void* value)
{
    return type == SOAP_TYPE_xsd__anyType &&
           static_cast<const xsd__anyType*>(value)->soap_type() == SOAP_TYPE_xsd__anyType;
}
} // namespace

int ReadIndependentValues(struct soap* context, std::string& setAside, OwnValueReader readOwn)
{
    for (;;)
    {
        if (soap_peek_element(context) != SOAP_OK)
            break;
        const bool named = IsNamed(context);
        if (named)
            TypeByItsName(context);
        const bool holds = context->body != 0;
        const std::string id = context->id;
        const std::string type = context->type;
        int read = 0;
        if ((named || context->version == 1) && readOwn != nullptr && readOwn(context))
        {
            if (context->error != SOAP_OK)
                break;
            continue;
        }
        if (named || context->version == 1)
            if (const void* value = soap_getelement(context, nullptr, &read); value != nullptr)
            {
                if (named && holds && setAside.empty() && OfNoKnownType(read, value))
                    setAside =
                        fmt::format("\"{:.64}\", which names a value at the Body's level of a type this "
                                    "client does not know (\"{:.64}\")",
                                    id, type);
                continue;
            }
        if (context->error == SOAP_OK || context->error == SOAP_TAG_MISMATCH)
            context->error = soap_ignore_element(context);
        if (context->error != SOAP_OK)
            break;
    }
    if (context->error == SOAP_NO_TAG || context->error == SOAP_EOF)
        context->error = SOAP_OK;
    return context->error;
}
