#include "SCExecuteQuery.h"

SCExecuteQuery::SCExecuteQuery(norlas__CRequest* request) : SoapOperation(kCode, kParamCount, request) {}
