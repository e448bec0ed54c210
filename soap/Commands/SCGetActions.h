#pragma once
// The actions with the page stages they apply to.

#include "soap/access/SoapOperation.h"
#include "soap/records/LookupRecords.h"

class SCGetActions : public SoapOperationOf<SCGetActions>
{
public:
    static constexpr int32_t kCode = 149;
    static constexpr int kParamCount = kNoArray;

    using SoapOperationOf::SoapOperationOf;

    // Results.
    static constexpr Result<ListField<0, SDAction>> Actions{};
};
