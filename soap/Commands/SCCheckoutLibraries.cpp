/*
 * Starts a library check-out with code 160 and two parameter positions.
 */
#include "soap/Commands/SCCheckoutLibraries.h"

SCCheckoutLibraries::SCCheckoutLibraries(norlas__CRequest* request)
    : SoapOperation(kCode, kParamCount, request)
{
}
