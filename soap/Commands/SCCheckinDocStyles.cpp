/*
 * Gives the base code 137 for both check-in and undo; a parameter tells them apart.
 */
#include "soap/Commands/SCCheckinDocStyles.h"

SCCheckinDocStyles::SCCheckinDocStyles(norlas__CRequest* request) : SoapOperation(kCode, kParamCount, request)
{
}
