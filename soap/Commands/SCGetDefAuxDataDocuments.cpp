/*
 * Passes code 174 and kNoArray, as the request declares no parameters.
 */
#include "soap/Commands/SCGetDefAuxDataDocuments.h"

SCGetDefAuxDataDocuments::SCGetDefAuxDataDocuments(norlas__CRequest* request)
    : SoapOperation(kCode, kParamCount, request)
{
}
