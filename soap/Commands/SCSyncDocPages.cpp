#include "SCSyncDocPages.h"

SCSyncDocPages::SCSyncDocPages(norlas__CRequest* request) : SoapOperation(kCode, kParamCount, request) {}
