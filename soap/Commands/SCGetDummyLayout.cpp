/*
 * Starts operation 302 on the caller's request, passing kNoArray as its parameter count.
 */
#include "soap/Commands/SCGetDummyLayout.h"

SCGetDummyLayout::SCGetDummyLayout(norlas__CRequest* request) : SoapOperation(kCode, kParamCount, request) {}
