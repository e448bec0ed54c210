#pragma once
// A user's saved filters of one object kind.

#include "soap/records/QueryRecords.h"
#include "soap/access/SoapOperation.h"

class SCLoadFilter : public SoapOperation
{
public:
    static constexpr int32_t kCode = 191;
    static constexpr int kParamCount = 3;

    explicit SCLoadFilter(norlas__CRequest* request = nullptr);

    // Parameters.
    static constexpr Param<IntField<0>> UserId{};
    static constexpr Param<IntField<1>> ObjectKind{};
    static constexpr Param<BoolField<2>> Item2{};

    // Results.
    static constexpr Result<ListField<0, SDFilter>> Filters{};
};
