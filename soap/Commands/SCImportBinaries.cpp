/*
 * Starts operation 80 with two parameters, the binaries and a boolean.
 */
#include "soap/Commands/SCImportBinaries.h"

SCImportBinaries::SCImportBinaries(norlas__CRequest* request) : SoapOperation(kCode, kParamCount, request) {}
