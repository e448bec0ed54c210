/*
 * Starts a binary check-out with code 78 and three parameter positions.
 */
#include "soap/Commands/SCCheckOutBinaries.h"

SCCheckOutBinaries::SCCheckOutBinaries(norlas__CRequest* request) : SoapOperation(kCode, kParamCount, request)
{
}
