/*
 * Starts a query run with code 267 and eleven parameter positions.
 */
#include "soap/Commands/SCExecuteQuery.h"

SCExecuteQuery::SCExecuteQuery(norlas__CRequest* request) : SoapOperation(kCode, kParamCount, request) {}
