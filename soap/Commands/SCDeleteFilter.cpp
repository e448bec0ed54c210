/*
 * Starts the deletion of one filter with code 193 and one parameter.
 */
#include "soap/Commands/SCDeleteFilter.h"

SCDeleteFilter::SCDeleteFilter(norlas__CRequest* request) : SoapOperation(kCode, kParamCount, request) {}
