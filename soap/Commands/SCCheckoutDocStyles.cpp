/*
 * Starts a styles check-out, whose single parameter is the id list.
 */
#include "soap/Commands/SCCheckoutDocStyles.h"

SCCheckoutDocStyles::SCCheckoutDocStyles(norlas__CRequest* request)
    : SoapOperation(kCode, kParamCount, request)
{
}
