#pragma once
// The binary file types.

#include "soap/records/LookupRecords.h"
#include "soap/access/SoapOperation.h"

class SCGetBinaryFileType : public SoapOperation
{
public:
    static constexpr int32_t kCode = 296;
    static constexpr int kParamCount = kNoArray;

    explicit SCGetBinaryFileType(norlas__CRequest* request = nullptr);

    // Results.
    static constexpr Result<ListField<0, SDBinaryFileType>> FileTypes{};
};
