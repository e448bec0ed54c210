#pragma once
// Runs a stored query and answers one page of its results.

#include "soap/access/SoapOperation.h"
#include "soap/records/AssetRecords.h"
#include "soap/records/QueryRecords.h"

class SCExecuteQuery : public SoapOperationOf<SCExecuteQuery>
{
public:
    static constexpr int32_t kCode = 267;
    static constexpr int kParamCount = 11;

    using SoapOperationOf::SoapOperationOf;

    // Parameters.
    static constexpr Param<IntField<0>> QueryId{};
    static constexpr Param<TextField<1>> FirstValue{};
    static constexpr Param<TextField<2>> SecondValue{};
    // Ids in parentheses, separated by commas.
    static constexpr Param<TextField<3>> SelectedIds{};
    static constexpr Param<IntField<4>> SelectedKind{};
    // In the same form.
    static constexpr Param<TextField<5>> DocumentPageIds{};
    static constexpr Param<IntField<6>> ResultPage{};
    static constexpr Param<IntField<7>> PageSize{};
    static constexpr Param<BoolField<8>> NewQuery{};
    static constexpr Param<BoolField<9>> Item9{};
    // The user id first.
    static constexpr Param<ListField<10, SDQueryParameter>> Parameters{};

    // Results.
    static constexpr Result<ListField<0, SDObject>> Objects{};
    static constexpr Result<IntField<1>> Total{};
    static constexpr Result<ObjectListField<2>> Items{};
};
