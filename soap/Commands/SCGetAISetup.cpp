/*
 * Passes code 316, a single parameter position and the request to SoapOperation.
 */
#include "soap/Commands/SCGetAISetup.h"

SCGetAISetup::SCGetAISetup(norlas__CRequest* request) : SoapOperation(kCode, kParamCount, request) {}
