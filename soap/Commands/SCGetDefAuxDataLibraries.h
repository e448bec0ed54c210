#pragma once
// The auxiliary-data definitions of libraries.

#include "soap/access/SoapOperation.h"
#include "soap/records/WorkflowRecords.h"

class SCGetDefAuxDataLibraries : public SoapOperationOf<SCGetDefAuxDataLibraries>
{
public:
    static constexpr int32_t kCode = 163;
    static constexpr int kParamCount = kNoArray;

    using SoapOperationOf::SoapOperationOf;

    // Results.
    static constexpr Result<ListField<0, SDDefAuxData>> Definitions{};
};
