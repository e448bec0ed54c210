/*
 * Starts the request for one choice list with code 155 and one parameter.
 */
#include "soap/Commands/SCGetDefAuxDataList.h"

SCGetDefAuxDataList::SCGetDefAuxDataList(norlas__CRequest* request)
    : SoapOperation(kCode, kParamCount, request)
{
}
