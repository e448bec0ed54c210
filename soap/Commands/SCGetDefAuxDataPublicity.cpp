/*
 * Starts the advertisement definitions request for one workflow with code 181.
 */
#include "soap/Commands/SCGetDefAuxDataPublicity.h"

SCGetDefAuxDataPublicity::SCGetDefAuxDataPublicity(norlas__CRequest* request)
    : SoapOperation(kCode, kParamCount, request)
{
}
