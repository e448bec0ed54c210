#pragma once
// User preferences, named by preference records (type, two ints and key).

#include "soap/records/SOAuxData.h"
#include "soap/access/SoapOperation.h"

class SCGetUserPref : public SoapOperation
{
public:
    static constexpr int32_t kCode = 95;
    static constexpr int kParamCount = 2;

    explicit SCGetUserPref(norlas__CRequest* request = nullptr);

    // Parameters.
    static constexpr Param<ListField<1, SOAuxData>> Wanted{};

    // Results.
    static constexpr Result<ListField<0, SOAuxData>> Preferences{};

    // The first answered preference whose type, two ints and key equal those of `wanted`.
    bool Find(const SOAuxData& wanted, SOAuxData& out) const;
    // The value of that preference as text; empty when there is none.
    std::wstring GetValueText(const SOAuxData& wanted) const;
};
