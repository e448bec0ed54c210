/*
 * Starts operation 158 with one parameter, the list of libraries to create.
 */
#include "soap/Commands/SCImportLibraries.h"

SCImportLibraries::SCImportLibraries(norlas__CRequest* request) : SoapOperation(kCode, kParamCount, request)
{
}
