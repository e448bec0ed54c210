#pragma once
// The allowed information-entity stage changes of a workflow.

#include "soap/access/SoapOperation.h"
#include "soap/records/WorkflowRecords.h"

class SCGetValidNextEIStages : public SoapOperation
{
public:
    static constexpr int32_t kCode = 276;
    static constexpr int kParamCount = 1;

    explicit SCGetValidNextEIStages(norlas__CRequest* request = nullptr);

    // Parameters.
    static constexpr Param<IntField<0>> CEId{};

    // Results.
    static constexpr Result<ListField<0, SDValidNextStage>> Transitions{};
};
