#include "SCGetObjectPreview.h"

SCGetObjectPreview::SCGetObjectPreview(norlas__CRequest* request) : SoapOperation(kCode, kParamCount, request)
{
}
