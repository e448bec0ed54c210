/*
 * Starts operation 114 with three parameters: preset id, name and content.
 */
#include "soap/Commands/SCSetPresets.h"

SCSetPresets::SCSetPresets(norlas__CRequest* request) : SoapOperation(kCode, kParamCount, request) {}
