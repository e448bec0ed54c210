#pragma once
// The function-object types with their names. Its parameter is never set.

#include "soap/records/LookupRecords.h"
#include "soap/access/SoapOperation.h"

class SCGetObjFuncTypes : public SoapOperation
{
public:
    static constexpr int32_t kCode = 147;
    static constexpr int kParamCount = 1;

    explicit SCGetObjFuncTypes(norlas__CRequest* request = nullptr);

    // Results.
    static constexpr Result<ListField<0, SDObjFuncType>> Types{};
};
