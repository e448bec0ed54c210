/*
 * Passes kNoArray as the count, since the file types are asked for without parameters.
 */
#include "soap/Commands/SCGetBinaryFileType.h"

SCGetBinaryFileType::SCGetBinaryFileType(norlas__CRequest* request)
    : SoapOperation(kCode, kParamCount, request)
{
}
