/*
 * Starts the download with two parameters, a virtual path id and a relative path.
 */
#include "soap/Commands/SCDownloadVirtualPath.h"

SCDownloadVirtualPath::SCDownloadVirtualPath(norlas__CRequest* request)
    : SoapOperation(kCode, kParamCount, request)
{
}
