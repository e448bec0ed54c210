/*
 * Passes code 7 and kNoArray, as the request declares no parameters.
 */
#include "soap/Commands/SCGetCE.h"

SCGetCE::SCGetCE(norlas__CRequest* request) : SoapOperation(kCode, kParamCount, request) {}
