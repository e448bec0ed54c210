#pragma once
// The page stages of a workflow.

#include "soap/access/SoapOperation.h"
#include "soap/records/WorkflowRecords.h"

class SCGetCEPageStages : public SoapOperationOf<SCGetCEPageStages>
{
public:
    static constexpr int32_t kCode = 145;
    static constexpr int kParamCount = 1;

    using SoapOperationOf::SoapOperationOf;

    // Parameters.
    static constexpr Param<IntField<0>> CEId{};

    // Results.
    static constexpr Result<ListField<0, SDCEPageStage>> Stages{};
    static constexpr Result<IntField<1>> FinalStageId{};
};
