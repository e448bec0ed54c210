/*
 * Passes kNoArray in place of a parameter count, as the request declares no parameters.
 */
#include "soap/Commands/SCGetActions.h"

SCGetActions::SCGetActions(norlas__CRequest* request) : SoapOperation(kCode, kParamCount, request) {}
