/*
 * Passes the check-in's code, parameter count and request on to the base class.
 */
#include "soap/Commands/SCCheckIn.h"

SCCheckIn::SCCheckIn(norlas__CRequest* request) : SoapOperation(kCode, kParamCount, request) {}
