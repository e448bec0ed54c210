#pragma once
// The stages of one binary file type.

#include "soap/records/LookupRecords.h"
#include "soap/access/SoapOperation.h"

class SCGetBinaryStage : public SoapOperation
{
public:
    static constexpr int32_t kCode = 297;
    static constexpr int kParamCount = 1;

    explicit SCGetBinaryStage(norlas__CRequest* request = nullptr);

    // Parameters.
    static constexpr Param<IntField<0>> FileTypeId{};

    // Results.
    static constexpr Result<ListField<0, SDBinaryStage>> Stages{};
};
