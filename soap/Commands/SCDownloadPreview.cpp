#include "SCDownloadPreview.h"

SCDownloadPreview::SCDownloadPreview(norlas__CRequest* request) : SoapOperation(kCode, kParamCount, request)
{
}
