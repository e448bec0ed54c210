/*
 * Starts operation 260 with kNoArray as parameter count, since the class names no parameters.
 */
#include "soap/Commands/SCGetPossibleObjectFunction.h"

SCGetPossibleObjectFunction::SCGetPossibleObjectFunction(norlas__CRequest* request)
    : SoapOperation(kCode, kParamCount, request)
{
}
