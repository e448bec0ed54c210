/*
 * Starts operation 250 with kNoArray as parameter count, since the class has no parameters.
 */
#include "soap/Commands/SCGetObjFuncClass.h"

SCGetObjFuncClass::SCGetObjFuncClass(norlas__CRequest* request) : SoapOperation(kCode, kParamCount, request)
{
}
