/*
 * Passes code 278 and kNoArray, as the request declares no parameters.
 */
#include "soap/Commands/SCGetCustomPIData.h"

SCGetCustomPIData::SCGetCustomPIData(norlas__CRequest* request) : SoapOperation(kCode, kParamCount, request)
{
}
