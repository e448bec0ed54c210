/*
 * Starts operation 30 with one parameter, the list of objects whose pages are wanted.
 */
#include "soap/Commands/SCGetObjectPages.h"

SCGetObjectPages::SCGetObjectPages(norlas__CRequest* request) : SoapOperation(kCode, kParamCount, request) {}
