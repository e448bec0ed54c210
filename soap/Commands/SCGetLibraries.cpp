/*
 * Starts operation 159 with one parameter, the list of filters to apply.
 */
#include "soap/Commands/SCGetLibraries.h"

SCGetLibraries::SCGetLibraries(norlas__CRequest* request) : SoapOperation(kCode, kParamCount, request) {}
