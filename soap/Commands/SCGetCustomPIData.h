/*
 * Sends no parameters, hence kNoArray as the count, and reads a list of SDCustomPIData rows at
 * answer position 0.
 */
#pragma once
// The custom processing-instruction definitions.

#include "soap/access/SoapOperation.h"
#include "soap/records/LookupRecords.h"

class SCGetCustomPIData : public SoapOperationOf<SCGetCustomPIData>
{
public:
    static constexpr int32_t kCode = 278;
    static constexpr int kParamCount = kNoArray;

    using SoapOperationOf::SoapOperationOf;

    // Results.
    static constexpr Result<ListField<0, SDCustomPIData>> Definitions{};
};
