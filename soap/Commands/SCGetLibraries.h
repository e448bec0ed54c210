#pragma once
// The libraries that pass the filters, as server objects.

#include "soap/records/QueryRecords.h"
#include "soap/access/SoapOperation.h"

class SCGetLibraries : public SoapOperation
{
public:
    static constexpr int32_t kCode = 159;
    static constexpr int kParamCount = 1;

    explicit SCGetLibraries(norlas__CRequest* request = nullptr);

    // Parameters.
    static constexpr Param<ListField<0, SDFilterParameter>> Filters{};

    // Results.
    static constexpr Result<ObjectListField<0>> Libraries{};
};
