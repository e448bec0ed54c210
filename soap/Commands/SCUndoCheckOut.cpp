/*
 * Passes code 68, seven parameter positions and the request to the base.
 */
#include "soap/Commands/SCUndoCheckOut.h"

SCUndoCheckOut::SCUndoCheckOut(norlas__CRequest* request) : SoapOperation(kCode, kParamCount, request) {}
