/*
 * Starts operation 298 on the given request with one parameter position.
 */
#include "soap/Commands/SCVerifyBinaries.h"

SCVerifyBinaries::SCVerifyBinaries(norlas__CRequest* request) : SoapOperation(kCode, kParamCount, request) {}
