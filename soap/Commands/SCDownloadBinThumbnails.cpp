/*
 * Starts a thumbnail download with code 83 and one parameter position.
 */
#include "soap/Commands/SCDownloadBinThumbnails.h"

SCDownloadBinThumbnails::SCDownloadBinThumbnails(norlas__CRequest* request)
    : SoapOperation(kCode, kParamCount, request)
{
}
