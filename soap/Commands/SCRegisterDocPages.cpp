/*
 * Starts operation 52 with a parameter count of 10, the largest request in this group.
 */
#include "soap/Commands/SCRegisterDocPages.h"

SCRegisterDocPages::SCRegisterDocPages(norlas__CRequest* request) : SoapOperation(kCode, kParamCount, request)
{
}
