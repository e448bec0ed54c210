/*
 * Starts operation 319 with one parameter, the UI language as a C string.
 */
#include "soap/Commands/SCGetSchemasTrans.h"

SCGetSchemasTrans::SCGetSchemasTrans(norlas__CRequest* request) : SoapOperation(kCode, kParamCount, request)
{
}
