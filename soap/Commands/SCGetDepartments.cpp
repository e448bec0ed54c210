/*
 * Passes code 31 and kNoArray, as the request declares no parameters.
 */
#include "soap/Commands/SCGetDepartments.h"

SCGetDepartments::SCGetDepartments(norlas__CRequest* request) : SoapOperation(kCode, kParamCount, request) {}
