/*
 * Starts operation 89 with a parameter count of 1, though the class names no parameter field.
 */
#include "soap/Commands/SCGetFileTypes.h"

SCGetFileTypes::SCGetFileTypes(norlas__CRequest* request) : SoapOperation(kCode, kParamCount, request) {}
