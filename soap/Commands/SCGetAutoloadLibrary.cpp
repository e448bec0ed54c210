/*
 * Starts the request for one user's libraries with code 289.
 */
#include "soap/Commands/SCGetAutoloadLibrary.h"

SCGetAutoloadLibrary::SCGetAutoloadLibrary(norlas__CRequest* request)
    : SoapOperation(kCode, kParamCount, request)
{
}
