#pragma once
// The document name generators.

#include "soap/records/LookupRecords.h"
#include "soap/access/SoapOperation.h"

class SCGetGeneratorsDocName : public SoapOperation
{
public:
    static constexpr int32_t kCode = 252;
    static constexpr int kParamCount = kNoArray;

    explicit SCGetGeneratorsDocName(norlas__CRequest* request = nullptr);

    // Results.
    static constexpr Result<ListField<0, SDGeneratorDocName>> Generators{};
};
