/*
 * Sets up the export group operation and searches the parameter list of its answer by name.
 */
#include "soap/Commands/SCExportGroup.h"

SCExportGroup::SCExportGroup(norlas__CRequest* request) : SoapOperation(kCode, kParamCount, request) {}

bool SCExportGroup::FindParameter(const std::wstring& name, SDExportParam& out) const
{
    const int count = Count(Parameters);
    // Goes up from index 0, so the lowest index wins among equal names; an empty list gives false.
    for (int k = 0; k < count; ++k)
    {
        SDExportParam parameter;
        // An element that GetElement fails to deliver is passed over, and the search goes on. The
        // name comparison is case-sensitive.
        if (GetElement(Parameters, k, parameter) && parameter.Get(SDExportParam::Name) == name)
        {
            // Written on a match only, so after false the caller's record is unchanged.
            out = parameter;
            return true;
        }
    }
    return false;
}
