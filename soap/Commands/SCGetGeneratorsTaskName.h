/*
 * Takes no parameters; the answer is one list of SDGeneratorTaskName records, held in response
 * position 0 and not directly in the response data.
 */
#pragma once
// The task name generators.

#include "soap/access/SoapOperation.h"
#include "soap/records/LookupRecords.h"

class SCGetGeneratorsTaskName : public SoapOperationOf<SCGetGeneratorsTaskName>
{
public:
    static constexpr int32_t kCode = 251;
    static constexpr int kParamCount = kNoArray;

    using SoapOperationOf::SoapOperationOf;

    // Results.
    static constexpr Result<ListField<0, SDGeneratorTaskName>> Generators{};
};
