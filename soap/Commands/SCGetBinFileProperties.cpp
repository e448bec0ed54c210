/*
 * Starts the request for one binary's properties with code 97.
 */
#include "soap/Commands/SCGetBinFileProperties.h"

SCGetBinFileProperties::SCGetBinFileProperties(norlas__CRequest* request)
    : SoapOperation(kCode, kParamCount, request)
{
}
