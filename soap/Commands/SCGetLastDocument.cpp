/*
 * Starts operation 69 with three parameters: document id, version and a boolean.
 */
#include "soap/Commands/SCGetLastDocument.h"

SCGetLastDocument::SCGetLastDocument(norlas__CRequest* request) : SoapOperation(kCode, kParamCount, request)
{
}
