/*
 * Starts operation 60 with a parameter count of 4; named fields cover positions 0 to 2.
 */
#include "soap/Commands/SCModifyContentSequence.h"

SCModifyContentSequence::SCModifyContentSequence(norlas__CRequest* request)
    : SoapOperation(kCode, kParamCount, request)
{
}
