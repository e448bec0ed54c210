#pragma once
// The current stages of objects, and what moving them to a new stage demands.

#include "soap/access/SoapOperation.h"
#include "soap/records/SyncRecords.h"

class SCGetObjectStageInfo : public SoapOperationOf<SCGetObjectStageInfo>
{
public:
    static constexpr int32_t kCode = 121;
    static constexpr int kParamCount = 1;

    using SoapOperationOf::SoapOperationOf;

    // Parameters.
    static constexpr Param<ListField<0, SDObjectStageInfo>> Objects{};

    // Results.
    static constexpr Result<ListField<0, SDObjectStageInfo>> Stages{};
};
