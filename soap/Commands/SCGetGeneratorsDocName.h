/*
 * Takes no parameters; the answer is one list of SDGeneratorDocName records, held in response
 * position 0 and not directly in the response data.
 */
#pragma once
// The document name generators.

#include "soap/access/SoapOperation.h"
#include "soap/records/LookupRecords.h"

class SCGetGeneratorsDocName : public SoapOperationOf<SCGetGeneratorsDocName>
{
public:
    static constexpr int32_t kCode = 252;
    static constexpr int kParamCount = kNoArray;

    using SoapOperationOf::SoapOperationOf;

    // Results.
    static constexpr Result<ListField<0, SDGeneratorDocName>> Generators{};
};
