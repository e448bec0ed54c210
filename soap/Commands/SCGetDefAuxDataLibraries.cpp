/*
 * Passes code 163 and kNoArray, as the request declares no parameters.
 */
#include "soap/Commands/SCGetDefAuxDataLibraries.h"

SCGetDefAuxDataLibraries::SCGetDefAuxDataLibraries(norlas__CRequest* request)
    : SoapOperation(kCode, kParamCount, request)
{
}
