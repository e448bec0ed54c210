#pragma once
// The information entities that pass the filters, as server objects.

#include "soap/records/QueryRecords.h"
#include "soap/access/SoapOperation.h"

class SCGetEIs : public SoapOperation
{
public:
    static constexpr int32_t kCode = 221;
    static constexpr int kParamCount = 1;

    explicit SCGetEIs(norlas__CRequest* request = nullptr);

    // Parameters.
    static constexpr Param<ListField<0, SDFilterParameter>> Filters{};

    // Results.
    static constexpr Result<ObjectListField<0>> Entities{};
};
