/*
 * Sends no parameters, hence kNoArray as the count, and reads a list of SDBinaryFileType rows at
 * answer position 0.
 */
#pragma once
// The binary file types.

#include "soap/access/SoapOperation.h"
#include "soap/records/LookupRecords.h"

class SCGetBinaryFileType : public SoapOperationOf<SCGetBinaryFileType>
{
public:
    static constexpr int32_t kCode = 296;
    static constexpr int kParamCount = kNoArray;

    using SoapOperationOf::SoapOperationOf;

    // Results.
    static constexpr Result<ListField<0, SDBinaryFileType>> FileTypes{};
};
