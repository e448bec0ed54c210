/*
 * Starts operation 121 with one parameter, a list of the same record type that comes back.
 */
#include "soap/Commands/SCGetObjectStageInfo.h"

SCGetObjectStageInfo::SCGetObjectStageInfo(norlas__CRequest* request)
    : SoapOperation(kCode, kParamCount, request)
{
}
