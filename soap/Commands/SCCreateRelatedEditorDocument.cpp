/*
 * Passes code 283, three parameter positions and the request to SoapOperation.
 */
#include "soap/Commands/SCCreateRelatedEditorDocument.h"

SCCreateRelatedEditorDocument::SCCreateRelatedEditorDocument(norlas__CRequest* request)
    : SoapOperation(kCode, kParamCount, request)
{
}
