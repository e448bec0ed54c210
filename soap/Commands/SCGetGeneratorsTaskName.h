#pragma once
// The task name generators.

#include "soap/records/LookupRecords.h"
#include "soap/access/SoapOperation.h"

class SCGetGeneratorsTaskName : public SoapOperation
{
public:
    static constexpr int32_t kCode = 251;
    static constexpr int kParamCount = kNoArray;

    explicit SCGetGeneratorsTaskName(norlas__CRequest* request = nullptr);

    // Results.
    static constexpr Result<ListField<0, SDGeneratorTaskName>> Generators{};
};
