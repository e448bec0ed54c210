/*
 * Starts operation 127 with one text parameter that names the preview to download.
 */
#include "soap/Commands/SCGetObjectPreview.h"

SCGetObjectPreview::SCGetObjectPreview(norlas__CRequest* request) : SoapOperation(kCode, kParamCount, request)
{
}
