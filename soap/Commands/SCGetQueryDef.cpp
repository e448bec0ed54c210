/*
 * Starts operation 154 with one parameter, the id of the stored query.
 */
#include "soap/Commands/SCGetQueryDef.h"

SCGetQueryDef::SCGetQueryDef(norlas__CRequest* request) : SoapOperation(kCode, kParamCount, request) {}
