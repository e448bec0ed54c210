#pragma once
// Saves a filter; the answer is the stored filter.

#include "soap/records/QueryRecords.h"
#include "soap/access/SoapOperation.h"

class SCSaveFilter : public SoapOperation
{
public:
    static constexpr int32_t kCode = 192;
    static constexpr int kParamCount = 1;

    explicit SCSaveFilter(norlas__CRequest* request = nullptr);

    // Parameters.
    static constexpr Param<ListField<0, SDFilter>> Filters{};

    // Results.
    static constexpr Result<ListField<0, SDFilter>> Stored{};
};
