/*
 * Asks for stages by one int, CEId, at request position 0 and reads them back as a list of
 * SDEiStage records at response position 0.
 */
#pragma once
// The information-entity stages of a workflow.

#include "soap/access/SoapOperation.h"
#include "soap/records/WorkflowRecords.h"

class SCGetEiStages : public SoapOperation
{
public:
    static constexpr int32_t kCode = 168;
    static constexpr int kParamCount = 1;

    explicit SCGetEiStages(norlas__CRequest* request = nullptr);

    // Parameters.
    static constexpr Param<IntField<0>> CEId{};

    // Results.
    static constexpr Result<ListField<0, SDEiStage>> Stages{};
};
