#pragma once
// The information-entity stages of a workflow.

#include "soap/access/SoapOperation.h"
#include "soap/records/WorkflowRecords.h"

class SCGetEiStages : public SoapOperationOf<SCGetEiStages>
{
public:
    static constexpr int32_t kCode = 168;
    static constexpr int kParamCount = 1;

    using SoapOperationOf::SoapOperationOf;

    // Parameters.
    static constexpr Param<IntField<0>> CEId{};

    // Results.
    static constexpr Result<ListField<0, SDEiStage>> Stages{};
};
