/*
 * Passes code 74, five parameter positions and the request to the base.
 */
#include "soap/Commands/SCUnlockDocument.h"

SCUnlockDocument::SCUnlockDocument(norlas__CRequest* request) : SoapOperation(kCode, kParamCount, request) {}
