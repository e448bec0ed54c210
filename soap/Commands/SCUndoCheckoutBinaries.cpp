/*
 * Passes code 79, one parameter position and the request to the base.
 */
#include "soap/Commands/SCUndoCheckoutBinaries.h"

SCUndoCheckoutBinaries::SCUndoCheckoutBinaries(norlas__CRequest* request)
    : SoapOperation(kCode, kParamCount, request)
{
}
