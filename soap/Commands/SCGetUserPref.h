#pragma once
// User preferences, named by preference records (type, two ints and key).

#include "soap/access/SoapOperation.h"
#include "soap/records/QueryRecords.h"
#include "soap/records/SOAuxData.h"

class SCGetUserPref : public SoapOperationOf<SCGetUserPref>
{
public:
    static constexpr int32_t kCode = 95;
    static constexpr int kParamCount = 2;

    using SoapOperationOf::SoapOperationOf;

    // Parameters.
    static constexpr Param<ListField<1, SOAuxData>> Wanted{};

    // Results.
    static constexpr Result<ListField<0, SOAuxData>> Preferences{};

    // The first answered preference whose type, two ints and key equal those of `wanted`.
    bool Find(const SOAuxData& wanted, SOAuxData& out) const;
    // The value of that preference as text; empty when there is none.
    std::wstring GetValueText(const SOAuxData& wanted) const;
    // The value of the first answered preference whose type (item 0), two ints (9, 10) and key
    // (11) equal the request record's type, items 1 and 2 and key; empty when none matches or the
    // value is not text.
    std::wstring GetValue(const SDUserPref& request) const;
};
