#pragma once
// The function objects an object can be given.

#include "soap/records/AssetRecords.h"
#include "soap/access/SoapOperation.h"

class SCGetPossibleObjectFunction : public SoapOperation
{
public:
    static constexpr int32_t kCode = 260;
    static constexpr int kParamCount = kNoArray;

    explicit SCGetPossibleObjectFunction(norlas__CRequest* request = nullptr);

    // Results.
    static constexpr Result<ListField<0, SDObjFunc>> ObjectFunctions{};
};
