/*
 * Starts a check-out with code 48 and nine parameter positions for the base.
 */
#include "soap/Commands/SCCheckOut.h"

SCCheckOut::SCCheckOut(norlas__CRequest* request) : SoapOperation(kCode, kParamCount, request) {}
