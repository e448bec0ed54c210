/*
 * Passes code 222 and kNoArray, as the request declares no parameters.
 */
#include "soap/Commands/SCGetDefAuxDataEI.h"

SCGetDefAuxDataEI::SCGetDefAuxDataEI(norlas__CRequest* request) : SoapOperation(kCode, kParamCount, request)
{
}
