#include "SCGetLastDocument.h"

SCGetLastDocument::SCGetLastDocument(norlas__CRequest* request) : SoapOperation(kCode, kParamCount, request)
{
}
