/*
 * Starts operation 76 with a default for its first parameter and reads the preselected schema id
 * from the answer.
 */
#include "soap/Commands/SCGetSchemas.h"

SCGetSchemas::SCGetSchemas(norlas__CRequest* request) : SoapOperation(kCode, kParamCount, request)
{
    // The default goes only into a request this object owns, so wrapping a caller's request leaves
    // its Item0 as it was.
    if (OwnsRequest())
        Set(Item0, -1);
}

int32_t SCGetSchemas::GetPreselectedSchemaId() const
{
    // The null check comes first so that the result field is read only once a response exists.
    return GetResponse() != nullptr ? Get(PreselectedSchemaId) : -1;
}
