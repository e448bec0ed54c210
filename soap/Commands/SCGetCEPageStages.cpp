/*
 * Starts the page stage request for one workflow with code 145.
 */
#include "soap/Commands/SCGetCEPageStages.h"

SCGetCEPageStages::SCGetCEPageStages(norlas__CRequest* request) : SoapOperation(kCode, kParamCount, request)
{
}
