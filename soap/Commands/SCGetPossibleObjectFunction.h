#pragma once
// The function objects an object can be given.

#include "soap/access/SoapOperation.h"
#include "soap/records/AssetRecords.h"

class SCGetPossibleObjectFunction : public SoapOperationOf<SCGetPossibleObjectFunction>
{
public:
    static constexpr int32_t kCode = 260;
    static constexpr int kParamCount = kNoArray;

    using SoapOperationOf::SoapOperationOf;

    // Results.
    static constexpr Result<ListField<0, SDObjFunc>> ObjectFunctions{};
};
