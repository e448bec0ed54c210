#pragma once
// The stages of one binary file type.

#include "soap/access/SoapOperation.h"
#include "soap/records/LookupRecords.h"

class SCGetBinaryStage : public SoapOperationOf<SCGetBinaryStage>
{
public:
    static constexpr int32_t kCode = 297;
    static constexpr int kParamCount = 1;

    using SoapOperationOf::SoapOperationOf;

    // Parameters.
    static constexpr Param<IntField<0>> FileTypeId{};

    // Results.
    static constexpr Result<ListField<0, SDBinaryStage>> Stages{};
};
