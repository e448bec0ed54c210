/*
 * Starts operation 82 with a parameter count of 0, where other operations without parameters pass
 * kNoArray.
 */
#include "soap/Commands/SCGetQueriesBinaryData.h"

SCGetQueriesBinaryData::SCGetQueriesBinaryData(norlas__CRequest* request)
    : SoapOperation(kCode, kParamCount, request)
{
}
