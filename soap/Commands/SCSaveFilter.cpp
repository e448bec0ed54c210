/*
 * Starts operation 192 with one parameter, a list that carries the filter to save.
 */
#include "soap/Commands/SCSaveFilter.h"

SCSaveFilter::SCSaveFilter(norlas__CRequest* request) : SoapOperation(kCode, kParamCount, request) {}
