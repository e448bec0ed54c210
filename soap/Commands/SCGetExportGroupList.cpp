/*
 * Starts operation 261 with one parameter, a boolean at position 0.
 */
#include "soap/Commands/SCGetExportGroupList.h"

SCGetExportGroupList::SCGetExportGroupList(norlas__CRequest* request)
    : SoapOperation(kCode, kParamCount, request)
{
}
