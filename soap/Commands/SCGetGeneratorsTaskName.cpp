/*
 * Starts operation 251 with kNoArray as parameter count, since the class has no parameters.
 */
#include "soap/Commands/SCGetGeneratorsTaskName.h"

SCGetGeneratorsTaskName::SCGetGeneratorsTaskName(norlas__CRequest* request)
    : SoapOperation(kCode, kParamCount, request)
{
}
