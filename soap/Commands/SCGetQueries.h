#pragma once
// The stored queries of a user.

#include "soap/access/SoapOperation.h"
#include "soap/records/QueryRecords.h"

class SCGetQueries : public SoapOperationOf<SCGetQueries>
{
public:
    static constexpr int32_t kCode = 6;
    static constexpr int kParamCount = 4;

    using SoapOperationOf::SoapOperationOf;

    // Parameters.
    static constexpr Param<IntField<0>> UserId{};
    static constexpr Param<BoolField<1>> Item1{};
    // Restricts the answer; absent: all.
    static constexpr Param<IntListField<2>> QueryIds{};

    // Results.
    static constexpr Result<ListField<0, SDQuery>> Queries{};
};
