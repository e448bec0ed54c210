/*
 * Starts operation 168 with one parameter, the int CEId at position 0.
 */
#include "soap/Commands/SCGetEiStages.h"

SCGetEiStages::SCGetEiStages(norlas__CRequest* request) : SoapOperation(kCode, kParamCount, request) {}
