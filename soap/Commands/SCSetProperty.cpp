/*
 * Hands the base operation code 171, four parameters and the caller's request.
 */
#include "soap/Commands/SCSetProperty.h"

SCSetProperty::SCSetProperty(norlas__CRequest* request) : SoapOperation(kCode, kParamCount, request) {}
