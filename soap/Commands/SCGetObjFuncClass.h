/*
 * Takes no parameters; the answer is one list of SDObjFuncClass records, held in response position
 * 0 and not directly in the response data.
 */
#pragma once
// The function-object classes.

#include "soap/access/SoapOperation.h"
#include "soap/records/LookupRecords.h"

class SCGetObjFuncClass : public SoapOperationOf<SCGetObjFuncClass>
{
public:
    static constexpr int32_t kCode = 250;
    static constexpr int kParamCount = kNoArray;

    using SoapOperationOf::SoapOperationOf;

    // Results.
    static constexpr Result<ListField<0, SDObjFuncClass>> Classes{};
};
