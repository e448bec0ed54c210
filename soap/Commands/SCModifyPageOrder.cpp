/*
 * Starts operation 207 with three parameters: the two neighbours and the moved pages.
 */
#include "soap/Commands/SCModifyPageOrder.h"

SCModifyPageOrder::SCModifyPageOrder(norlas__CRequest* request) : SoapOperation(kCode, kParamCount, request)
{
}
