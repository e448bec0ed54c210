#pragma once
// The custom processing-instruction definitions.

#include "soap/records/LookupRecords.h"
#include "soap/access/SoapOperation.h"

class SCGetCustomPIData : public SoapOperation
{
public:
    static constexpr int32_t kCode = 278;
    static constexpr int kParamCount = kNoArray;

    explicit SCGetCustomPIData(norlas__CRequest* request = nullptr);

    // Results.
    static constexpr Result<ListField<0, SDCustomPIData>> Definitions{};
};
