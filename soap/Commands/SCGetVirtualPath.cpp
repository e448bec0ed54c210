/*
 * Starts operation 188 with one parameter, the int CEId at position 0.
 */
#include "soap/Commands/SCGetVirtualPath.h"

SCGetVirtualPath::SCGetVirtualPath(norlas__CRequest* request) : SoapOperation(kCode, kParamCount, request) {}
