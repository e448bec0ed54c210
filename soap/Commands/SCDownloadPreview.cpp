/*
 * Starts a preview download with code 213 and three parameter positions.
 */
#include "soap/Commands/SCDownloadPreview.h"

SCDownloadPreview::SCDownloadPreview(norlas__CRequest* request) : SoapOperation(kCode, kParamCount, request)
{
}
