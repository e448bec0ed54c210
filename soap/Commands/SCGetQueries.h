#pragma once
// The stored queries of a user.

#include "soap/records/QueryRecords.h"
#include "soap/access/SoapOperation.h"

class SCGetQueries : public SoapOperation
{
public:
    static constexpr int32_t kCode = 6;
    static constexpr int kParamCount = 4;

    explicit SCGetQueries(norlas__CRequest* request = nullptr);

    // Parameters.
    static constexpr Param<IntField<0>> UserId{};
    static constexpr Param<BoolField<1>> Item1{};
    // Restricts the answer; absent: all.
    static constexpr Param<IntListField<2>> QueryIds{};

    // Results.
    static constexpr Result<ListField<0, SDQuery>> Queries{};
};
