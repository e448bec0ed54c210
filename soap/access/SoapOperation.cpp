/*
 * Sets up the base command before its parameters.
 */
#include "soap/access/SoapOperation.h"

SoapOperation::SoapOperation(int32_t operationCode, int paramCount, norlas__CRequest* request)
    : SoapCommand(operationCode, request)
{
    // A count of 0 still calls this; only -1 skips.
    if (paramCount != kNoArray)
        CreateParams(paramCount);
}
