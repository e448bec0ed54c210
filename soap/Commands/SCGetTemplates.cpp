/*
 * Starts operation 173 with one parameter, the list of filters to apply.
 */
#include "soap/Commands/SCGetTemplates.h"

SCGetTemplates::SCGetTemplates(norlas__CRequest* request) : SoapOperation(kCode, kParamCount, request) {}
