/*
 * Starts the state request for one document with code 286.
 */
#include "soap/Commands/SCGetDocumentInfo.h"

SCGetDocumentInfo::SCGetDocumentInfo(norlas__CRequest* request) : SoapOperation(kCode, kParamCount, request)
{
}
