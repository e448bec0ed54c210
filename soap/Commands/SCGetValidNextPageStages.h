#pragma once
// The allowed page stage changes of a workflow.

#include "soap/access/SoapOperation.h"
#include "soap/records/WorkflowRecords.h"

class SCGetValidNextPageStages : public SoapOperation
{
public:
    static constexpr int32_t kCode = 275;
    static constexpr int kParamCount = 1;

    explicit SCGetValidNextPageStages(norlas__CRequest* request = nullptr);

    // Parameters.
    static constexpr Param<IntField<0>> CEId{};

    // Results.
    static constexpr Result<ListField<0, SDValidNextStage>> Transitions{};
};
