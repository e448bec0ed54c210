/*
 * Needs a workflow id, unlike the document, entity and library requests, which take no parameters,
 * but answers the same SDDefAuxData rows at position 0.
 */
#pragma once
// The advertisement auxiliary-data definitions of a workflow.

#include "soap/access/SoapOperation.h"
#include "soap/records/WorkflowRecords.h"

class SCGetDefAuxDataPublicity : public SoapOperation
{
public:
    static constexpr int32_t kCode = 181;
    static constexpr int kParamCount = 1;

    explicit SCGetDefAuxDataPublicity(norlas__CRequest* request = nullptr);

    // Parameters.
    static constexpr Param<IntField<0>> CEId{};

    // Results.
    static constexpr Result<ListField<0, SDDefAuxData>> Definitions{};
};
