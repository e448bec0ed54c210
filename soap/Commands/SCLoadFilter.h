/*
 * Narrows the saved filters by two ints, the user and the object kind, with a boolean as third
 * parameter. The matches come back as a list of SDFilter records at response position 0.
 */
#pragma once
// A user's saved filters of one object kind.

#include "soap/access/SoapOperation.h"
#include "soap/records/QueryRecords.h"

class SCLoadFilter : public SoapOperationOf<SCLoadFilter>
{
public:
    static constexpr int32_t kCode = 191;
    static constexpr int kParamCount = 3;

    using SoapOperationOf::SoapOperationOf;

    // Parameters.
    static constexpr Param<IntField<0>> UserId{};
    static constexpr Param<IntField<1>> ObjectKind{};
    static constexpr Param<BoolField<2>> Item2{};

    // Results.
    static constexpr Result<ListField<0, SDFilter>> Filters{};
};
