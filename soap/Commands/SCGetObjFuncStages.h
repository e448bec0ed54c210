#pragma once
// The function-object stages of a workflow.

#include "soap/access/SoapOperation.h"
#include "soap/records/WorkflowRecords.h"

class SCGetObjFuncStages : public SoapOperationOf<SCGetObjFuncStages>
{
public:
    static constexpr int32_t kCode = 249;
    static constexpr int kParamCount = 1;

    using SoapOperationOf::SoapOperationOf;

    // Parameters.
    static constexpr Param<IntField<0>> CEId{};

    // Results.
    static constexpr Result<ListField<0, SDObjFuncStage>> Stages{};
};
