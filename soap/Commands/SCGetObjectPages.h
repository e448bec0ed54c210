#pragma once
// The pages of server objects.

#include "soap/records/AssetRecords.h"
#include "soap/records/ServerObjects.h"
#include "soap/access/SoapOperation.h"

class SCGetObjectPages : public SoapOperation
{
public:
    static constexpr int32_t kCode = 30;
    static constexpr int kParamCount = 1;

    explicit SCGetObjectPages(norlas__CRequest* request = nullptr);

    // Parameters.
    // Each with the object's id and kind.
    static constexpr Param<ListField<0, SDObject>> Objects{};

    // Results.
    static constexpr Result<ListField<0, SOPage>> Pages{};
};
