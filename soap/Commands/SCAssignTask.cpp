/*
 * Forwards the operation code, parameter count and optional request to SoapOperation.
 */
#include "soap/Commands/SCAssignTask.h"

SCAssignTask::SCAssignTask(norlas__CRequest* request) : SoapOperation(kCode, kParamCount, request) {}
