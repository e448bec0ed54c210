/*
 * Starts operation 275 with one parameter, the int CEId at position 0.
 */
#include "soap/Commands/SCGetValidNextPageStages.h"

SCGetValidNextPageStages::SCGetValidNextPageStages(norlas__CRequest* request)
    : SoapOperation(kCode, kParamCount, request)
{
}
