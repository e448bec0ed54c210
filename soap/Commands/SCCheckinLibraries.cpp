/*
 * Gives the base code 161 for both library check-in and undo.
 */
#include "soap/Commands/SCCheckinLibraries.h"

SCCheckinLibraries::SCCheckinLibraries(norlas__CRequest* request) : SoapOperation(kCode, kParamCount, request)
{
}
