/*
 * Starts operation 249 with one parameter, the int CEId at position 0.
 */
#include "soap/Commands/SCGetObjFuncStages.h"

SCGetObjFuncStages::SCGetObjFuncStages(norlas__CRequest* request) : SoapOperation(kCode, kParamCount, request)
{
}
