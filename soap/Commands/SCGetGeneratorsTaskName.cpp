#include "SCGetGeneratorsTaskName.h"

SCGetGeneratorsTaskName::SCGetGeneratorsTaskName(norlas__CRequest* request)
    : SoapOperation(kCode, kParamCount, request)
{
}
