/*
 * Builds the operation from code 143, its single parameter and the request.
 */
#include "soap/Commands/SCCheckDeletedObjects.h"

SCCheckDeletedObjects::SCCheckDeletedObjects(norlas__CRequest* request)
    : SoapOperation(kCode, kParamCount, request)
{
}
