#pragma once
// Saves a filter; the answer is the stored filter.

#include "soap/access/SoapOperation.h"
#include "soap/records/QueryRecords.h"

class SCSaveFilter : public SoapOperationOf<SCSaveFilter>
{
public:
    static constexpr int32_t kCode = 192;
    static constexpr int kParamCount = 1;

    using SoapOperationOf::SoapOperationOf;

    // Parameters.
    static constexpr Param<ListField<0, SDFilter>> Filters{};

    // Results.
    static constexpr Result<ListField<0, SDFilter>> Stored{};
};
