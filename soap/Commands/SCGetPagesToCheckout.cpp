/*
 * Starts operation 133 and lets callers fill its object list one object at a time through
 * AddObject.
 */
#include "soap/Commands/SCGetPagesToCheckout.h"

#include "common/NorlaException.h"

SCGetPagesToCheckout::SCGetPagesToCheckout(norlas__CRequest* request)
    : SoapOperation(kCode, kParamCount, request)
{
}

void SCGetPagesToCheckout::AddObject(SDObject& object)
{
    // Objects stands at position 0, so a parameter array with no items (0 <= 0) throws, while one
    // item is enough to go on.
    if (ItemCount(Params()) <= Objects.kPosition)
        ThrowWithLocation(
            NorlaSoapException(ERR_ERROR_INTERNO, std::string("TarvoDev: Response data is null.")));
    Append(Objects, object);
}
