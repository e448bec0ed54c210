/*
 * Starts operation 147 with a parameter count of 1, although that position has no named field.
 */
#include "soap/Commands/SCGetObjFuncTypes.h"

SCGetObjFuncTypes::SCGetObjFuncTypes(norlas__CRequest* request) : SoapOperation(kCode, kParamCount, request)
{
}
