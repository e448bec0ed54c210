/*
 * Starts operation 214 with two parameters, the object's id and its kind.
 */
#include "soap/Commands/SCGetObjectVersion.h"

SCGetObjectVersion::SCGetObjectVersion(norlas__CRequest* request) : SoapOperation(kCode, kParamCount, request)
{
}
