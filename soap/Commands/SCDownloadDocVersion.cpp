/*
 * Starts the download of one document version with code 109 and three parameters.
 */
#include "soap/Commands/SCDownloadDocVersion.h"

SCDownloadDocVersion::SCDownloadDocVersion(norlas__CRequest* request)
    : SoapOperation(kCode, kParamCount, request)
{
}
