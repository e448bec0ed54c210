/*
 * Starts operation 113 with two parameters, a preset id and a boolean.
 */
#include "soap/Commands/SCGetPresets.h"

SCGetPresets::SCGetPresets(norlas__CRequest* request) : SoapOperation(kCode, kParamCount, request) {}
