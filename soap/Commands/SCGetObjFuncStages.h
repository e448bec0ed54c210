/*
 * Asks for stages by one int, CEId, at request position 0 and reads them back as a list of
 * SDObjFuncStage records at response position 0.
 */
#pragma once
// The function-object stages of a workflow.

#include "soap/access/SoapOperation.h"
#include "soap/records/WorkflowRecords.h"

class SCGetObjFuncStages : public SoapOperation
{
public:
    static constexpr int32_t kCode = 249;
    static constexpr int kParamCount = 1;

    explicit SCGetObjFuncStages(norlas__CRequest* request = nullptr);

    // Parameters.
    static constexpr Param<IntField<0>> CEId{};

    // Results.
    static constexpr Result<ListField<0, SDObjFuncStage>> Stages{};
};
