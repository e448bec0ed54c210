/*
 * Asks without parameters and reads SDDefAuxData rows at position 0; code 163 sets it apart from
 * the document and entity requests.
 */
#pragma once
// The auxiliary-data definitions of libraries.

#include "soap/access/SoapOperation.h"
#include "soap/records/WorkflowRecords.h"

class SCGetDefAuxDataLibraries : public SoapOperation
{
public:
    static constexpr int32_t kCode = 163;
    static constexpr int kParamCount = kNoArray;

    explicit SCGetDefAuxDataLibraries(norlas__CRequest* request = nullptr);

    // Results.
    static constexpr Result<ListField<0, SDDefAuxData>> Definitions{};
};
