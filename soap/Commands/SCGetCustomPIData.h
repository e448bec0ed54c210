#pragma once
// The custom processing-instruction definitions.

#include "soap/records/LookupRecords.h"
#include "soap/access/SoapOperation.h"

class SCGetCustomPIData : public SoapOperationOf<SCGetCustomPIData>
{
public:
    static constexpr int32_t kCode = 278;
    static constexpr int kParamCount = kNoArray;

    using SoapOperationOf::SoapOperationOf;

    // Results.
    static constexpr Result<ListField<0, SDCustomPIData>> Definitions{};
};
