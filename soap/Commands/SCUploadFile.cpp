/*
 * Starts operation 277 on the given request with one parameter position.
 */
#include "soap/Commands/SCUploadFile.h"

SCUploadFile::SCUploadFile(norlas__CRequest* request) : SoapOperation(kCode, kParamCount, request) {}
