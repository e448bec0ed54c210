/*
 * Passes the class's own code and parameter count, with the request, to SoapOperation.
 */
#include "soap/Commands/SCDownloadDocStyles.h"

SCDownloadDocStyles::SCDownloadDocStyles(norlas__CRequest* request)
    : SoapOperation(kCode, kParamCount, request)
{
}
