/*
 * Starts a library deletion, whose single parameter is a list of ids.
 */
#include "soap/Commands/SCDeleteLibraries.h"

SCDeleteLibraries::SCDeleteLibraries(norlas__CRequest* request) : SoapOperation(kCode, kParamCount, request)
{
}
