/*
 * Builds the operation from code 100, its single parameter and the request.
 */
#include "soap/Commands/SCCheckBinaryExist.h"

SCCheckBinaryExist::SCCheckBinaryExist(norlas__CRequest* request) : SoapOperation(kCode, kParamCount, request)
{
}
