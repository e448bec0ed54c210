#include "SCGetEiStages.h"

SCGetEiStages::SCGetEiStages(norlas__CRequest* request) : SoapOperation(kCode, kParamCount, request) {}
