/*
 * Starts operation 221 with one parameter, the list of filters to apply.
 */
#include "soap/Commands/SCGetEIs.h"

SCGetEIs::SCGetEIs(norlas__CRequest* request) : SoapOperation(kCode, kParamCount, request) {}
