/*
 * Starts the state request for one binary with code 91 and two parameters.
 */
#include "soap/Commands/SCGetBinaryInfo.h"

SCGetBinaryInfo::SCGetBinaryInfo(norlas__CRequest* request) : SoapOperation(kCode, kParamCount, request) {}
