/*
 * Asks for stages by one int, CEId, at request position 0 and reads them back as a list of
 * SDInstPubStage records at response position 0.
 */
#pragma once
// The publication-instance stages of a workflow.

#include "soap/access/SoapOperation.h"
#include "soap/records/WorkflowRecords.h"

class SCGetInstPubStages : public SoapOperation
{
public:
    static constexpr int32_t kCode = 157;
    static constexpr int kParamCount = 1;

    explicit SCGetInstPubStages(norlas__CRequest* request = nullptr);

    // Parameters.
    static constexpr Param<IntField<0>> CEId{};

    // Results.
    static constexpr Result<ListField<0, SDInstPubStage>> Stages{};
};
