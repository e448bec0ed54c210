/*
 * Starts operation 157 with one parameter, the int CEId at position 0.
 */
#include "soap/Commands/SCGetInstPubStages.h"

SCGetInstPubStages::SCGetInstPubStages(norlas__CRequest* request) : SoapOperation(kCode, kParamCount, request)
{
}
