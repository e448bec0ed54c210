#pragma once
// The templates that pass the filters, as server objects.

#include "soap/access/SoapOperation.h"
#include "soap/records/QueryRecords.h"

class SCGetTemplates : public SoapOperationOf<SCGetTemplates>
{
public:
    static constexpr int32_t kCode = 173;
    static constexpr int kParamCount = 1;

    using SoapOperationOf::SoapOperationOf;

    // Parameters.
    static constexpr Param<ListField<0, SDFilterParameter>> Filters{};

    // Results.
    static constexpr Result<ObjectListField<0>> Templates{};
};
