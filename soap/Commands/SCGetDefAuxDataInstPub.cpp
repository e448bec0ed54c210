/*
 * Starts the request for one publication instance's fields with code 19.
 */
#include "soap/Commands/SCGetDefAuxDataInstPub.h"

SCGetDefAuxDataInstPub::SCGetDefAuxDataInstPub(norlas__CRequest* request)
    : SoapOperation(kCode, kParamCount, request)
{
}
