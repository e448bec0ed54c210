/*
 * Starts operation 252 with kNoArray as parameter count, since the class has no parameters.
 */
#include "soap/Commands/SCGetGeneratorsDocName.h"

SCGetGeneratorsDocName::SCGetGeneratorsDocName(norlas__CRequest* request)
    : SoapOperation(kCode, kParamCount, request)
{
}
