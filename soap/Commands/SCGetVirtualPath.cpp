#include "SCGetVirtualPath.h"

SCGetVirtualPath::SCGetVirtualPath(norlas__CRequest* request) : SoapOperation(kCode, kParamCount, request) {}
