/*
 * Starts operation 77 on the caller's request, with kNoArray as parameter count.
 */
#include "soap/Commands/SCGetEITypes.h"

SCGetEITypes::SCGetEITypes(norlas__CRequest* request) : SoapOperation(kCode, kParamCount, request) {}
