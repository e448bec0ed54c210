/*
 * Starts a document download with code 172 and nine parameter positions.
 */
#include "soap/Commands/SCGetDocuments.h"

SCGetDocuments::SCGetDocuments(norlas__CRequest* request) : SoapOperation(kCode, kParamCount, request) {}
