/*
 * Sends one workflow id and answers in two parts, the list of stages and a single stage id.
 */
#pragma once
// The page stages of a workflow.

#include "soap/access/SoapOperation.h"
#include "soap/records/WorkflowRecords.h"

class SCGetCEPageStages : public SoapOperation
{
public:
    static constexpr int32_t kCode = 145;
    static constexpr int kParamCount = 1;

    explicit SCGetCEPageStages(norlas__CRequest* request = nullptr);

    // Parameters.
    static constexpr Param<IntField<0>> CEId{};

    // Results.
    static constexpr Result<ListField<0, SDCEPageStage>> Stages{};
    // Has its own answer position next to the list, so it is read without going through the rows.
    static constexpr Result<IntField<1>> FinalStageId{};
};
