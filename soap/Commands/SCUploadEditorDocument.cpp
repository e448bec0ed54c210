/*
 * Starts operation 284 on the given request with three parameter positions.
 */
#include "soap/Commands/SCUploadEditorDocument.h"

SCUploadEditorDocument::SCUploadEditorDocument(norlas__CRequest* request)
    : SoapOperation(kCode, kParamCount, request)
{
}
