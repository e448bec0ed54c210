/*
 * Starts operation 134 with three parameters: file name, styles document and character styles.
 */
#include "soap/Commands/SCImportDocStyles.h"

SCImportDocStyles::SCImportDocStyles(norlas__CRequest* request) : SoapOperation(kCode, kParamCount, request)
{
}
