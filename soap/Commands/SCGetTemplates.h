#pragma once
// The templates that pass the filters, as server objects.

#include "soap/records/QueryRecords.h"
#include "soap/access/SoapOperation.h"

class SCGetTemplates : public SoapOperation
{
public:
    static constexpr int32_t kCode = 173;
    static constexpr int kParamCount = 1;

    explicit SCGetTemplates(norlas__CRequest* request = nullptr);

    // Parameters.
    static constexpr Param<ListField<0, SDFilterParameter>> Filters{};

    // Results.
    static constexpr Result<ObjectListField<0>> Templates{};
};
