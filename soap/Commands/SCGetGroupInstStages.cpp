/*
 * Starts operation 206 with one parameter, the int CEId at position 0.
 */
#include "soap/Commands/SCGetGroupInstStages.h"

SCGetGroupInstStages::SCGetGroupInstStages(norlas__CRequest* request)
    : SoapOperation(kCode, kParamCount, request)
{
}
