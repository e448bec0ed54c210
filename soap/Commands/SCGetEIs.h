#pragma once
// The information entities that pass the filters, as server objects.

#include "soap/access/SoapOperation.h"
#include "soap/records/QueryRecords.h"

class SCGetEIs : public SoapOperationOf<SCGetEIs>
{
public:
    static constexpr int32_t kCode = 221;
    static constexpr int kParamCount = 1;

    using SoapOperationOf::SoapOperationOf;

    // Parameters.
    static constexpr Param<ListField<0, SDFilterParameter>> Filters{};

    // Results.
    static constexpr Result<ObjectListField<0>> Entities{};
};
