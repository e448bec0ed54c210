#pragma once
// The function-object classes.

#include "soap/records/LookupRecords.h"
#include "soap/access/SoapOperation.h"

class SCGetObjFuncClass : public SoapOperation
{
public:
    static constexpr int32_t kCode = 250;
    static constexpr int kParamCount = kNoArray;

    explicit SCGetObjFuncClass(norlas__CRequest* request = nullptr);

    // Results.
    static constexpr Result<ListField<0, SDObjFuncClass>> Classes{};
};
