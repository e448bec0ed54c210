/*
 * Passes the entity creation's code, count of 16 and request to SoapOperation.
 */
#include "soap/Commands/SCCreateEI.h"

SCCreateEI::SCCreateEI(norlas__CRequest* request) : SoapOperation(kCode, kParamCount, request) {}
