/*
 * Starts operation 276 with one parameter, the int CEId at position 0.
 */
#include "soap/Commands/SCGetValidNextEIStages.h"

SCGetValidNextEIStages::SCGetValidNextEIStages(norlas__CRequest* request)
    : SoapOperation(kCode, kParamCount, request)
{
}
