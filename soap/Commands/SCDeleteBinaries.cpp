/*
 * Starts the deletion of one binary with code 98 and one parameter.
 */
#include "soap/Commands/SCDeleteBinaries.h"

SCDeleteBinaries::SCDeleteBinaries(norlas__CRequest* request) : SoapOperation(kCode, kParamCount, request) {}
