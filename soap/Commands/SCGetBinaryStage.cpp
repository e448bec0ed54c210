/*
 * Starts the stage request, whose single parameter is the file type id.
 */
#include "soap/Commands/SCGetBinaryStage.h"

SCGetBinaryStage::SCGetBinaryStage(norlas__CRequest* request) : SoapOperation(kCode, kParamCount, request) {}
