/*
 * Starts operation 32 on the caller's request, with kNoArray as parameter count.
 */
#include "soap/Commands/SCGetUsers.h"

SCGetUsers::SCGetUsers(norlas__CRequest* request) : SoapOperation(kCode, kParamCount, request) {}
