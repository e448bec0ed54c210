#include "SCGetQueriesBinaryData.h"

SCGetQueriesBinaryData::SCGetQueriesBinaryData(norlas__CRequest* request)
    : SoapOperation(kCode, kParamCount, request)
{
}
