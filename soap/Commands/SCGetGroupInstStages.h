/*
 * Asks for stages by one int, CEId, at request position 0 and reads them back as a list of
 * SDGroupInstStage records at response position 0.
 */
#pragma once
// The instance-group stages of a workflow.

#include "soap/access/SoapOperation.h"
#include "soap/records/WorkflowRecords.h"

class SCGetGroupInstStages : public SoapOperation
{
public:
    static constexpr int32_t kCode = 206;
    static constexpr int kParamCount = 1;

    explicit SCGetGroupInstStages(norlas__CRequest* request = nullptr);

    // Parameters.
    static constexpr Param<IntField<0>> CEId{};

    // Results.
    static constexpr Result<ListField<0, SDGroupInstStage>> Stages{};
};
