/*
 * Starts operation 6 with a parameter count of 4; named fields cover positions 0 to 2.
 */
#include "soap/Commands/SCGetQueries.h"

SCGetQueries::SCGetQueries(norlas__CRequest* request) : SoapOperation(kCode, kParamCount, request) {}
