#pragma once
// The pages of server objects.

#include "soap/access/SoapOperation.h"
#include "soap/records/AssetRecords.h"
#include "soap/records/ServerObjects.h"

class SCGetObjectPages : public SoapOperationOf<SCGetObjectPages>
{
public:
    static constexpr int32_t kCode = 30;
    static constexpr int kParamCount = 1;

    using SoapOperationOf::SoapOperationOf;

    // Parameters.
    // Each with the object's id and kind.
    static constexpr Param<ListField<0, SDObject>> Objects{};

    // Results.
    static constexpr Result<ListField<0, SOPage>> Pages{};
};
