#pragma once
// The function-object types with their names. Its parameter is never set.

#include "soap/access/SoapOperation.h"
#include "soap/records/LookupRecords.h"

class SCGetObjFuncTypes : public SoapOperationOf<SCGetObjFuncTypes>
{
public:
    static constexpr int32_t kCode = 147;
    static constexpr int kParamCount = 1;

    using SoapOperationOf::SoapOperationOf;

    // Results.
    static constexpr Result<ListField<0, SDObjFuncType>> Types{};
};
