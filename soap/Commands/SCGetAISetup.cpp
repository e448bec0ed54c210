#include "SCGetAISetup.h"

SCGetAISetup::SCGetAISetup(norlas__CRequest* request) : SoapOperation(kCode, kParamCount, request) {}
