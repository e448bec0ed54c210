#pragma once
// Runs a stored query and answers one page of its results.

#include "soap/access/SoapOperation.h"
#include "soap/records/AssetRecords.h"
#include "soap/records/QueryRecords.h"

#include <fmt/format.h>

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

    // A page too large for the client is asked for in smaller ones.
    std::string LargeAnswerAdvice() const override
    {
        const int32_t pageSize = GetIntItem(Params(), PageSize.kPosition);
        if (pageSize <= 0)
            return "The query asked for all its records in one page (PageSize=0 in the session's login "
                   "settings): a PageSize such as 50 asks for them a page at a time.";
        return fmt::format("The query asked for pages of {} records (PageSize={} in the session's login "
                           "settings): a smaller PageSize asks for fewer at a time.",
                           pageSize, pageSize);
    }

    // Results.
    static constexpr Result<ListField<0, SDObject>> Objects{};
    static constexpr Result<IntField<1>> Total{};
    static constexpr Result<ObjectListField<2>> Items{};
};
