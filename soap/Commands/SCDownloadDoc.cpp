/*
 * Passes code 49, four parameter positions and the request to SoapOperation.
 */
#include "soap/Commands/SCDownloadDoc.h"

SCDownloadDoc::SCDownloadDoc(norlas__CRequest* request) : SoapOperation(kCode, kParamCount, request) {}
