/*
 * Starts the interchange download for one binary with code 99.
 */
#include "soap/Commands/SCGetBinaryInterchange.h"

SCGetBinaryInterchange::SCGetBinaryInterchange(norlas__CRequest* request)
    : SoapOperation(kCode, kParamCount, request)
{
}
