/*
 * Starts operation 191 with three parameters: user id, object kind and a boolean.
 */
#include "soap/Commands/SCLoadFilter.h"

SCLoadFilter::SCLoadFilter(norlas__CRequest* request) : SoapOperation(kCode, kParamCount, request) {}
