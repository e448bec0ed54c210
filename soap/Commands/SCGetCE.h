#pragma once
// The workflows (CEs).

#include "soap/access/SoapOperation.h"
#include "soap/records/WorkflowRecords.h"

class SCGetCE : public SoapOperationOf<SCGetCE>
{
public:
    static constexpr int32_t kCode = 7;
    static constexpr int kParamCount = kNoArray;

    using SoapOperationOf::SoapOperationOf;

    // Results.
    static constexpr Result<ListField<0, SDCE>> CEs{};
};
