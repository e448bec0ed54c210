/*
 * Hands the base operation code 53, seven parameters and the caller's request.
 */
#include "soap/Commands/SCSyncDocPages.h"

SCSyncDocPages::SCSyncDocPages(norlas__CRequest* request) : SoapOperation(kCode, kParamCount, request) {}
