#pragma once
// The current stages of objects, and what moving them to a new stage demands.

#include "soap/access/SoapOperation.h"
#include "soap/records/SyncRecords.h"

class SCGetObjectStageInfo : public SoapOperation
{
public:
    static constexpr int32_t kCode = 121;
    static constexpr int kParamCount = 1;

    explicit SCGetObjectStageInfo(norlas__CRequest* request = nullptr);

    // Parameters.
    static constexpr Param<ListField<0, SDObjectStageInfo>> Objects{};

    // Results.
    static constexpr Result<ListField<0, SDObjectStageInfo>> Stages{};
};
