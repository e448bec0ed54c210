#pragma once
// The actions with the page stages they apply to.

#include "soap/records/LookupRecords.h"
#include "soap/access/SoapOperation.h"

class SCGetActions : public SoapOperation
{
public:
    static constexpr int32_t kCode = 149;
    static constexpr int kParamCount = kNoArray;

    explicit SCGetActions(norlas__CRequest* request = nullptr);

    // Results.
    static constexpr Result<ListField<0, SDAction>> Actions{};
};
