#pragma once
// The file properties of a binary.

#include "soap/records/AssetRecords.h"
#include "soap/access/SoapOperation.h"

class SCGetBinFileProperties : public SoapOperation
{
public:
    static constexpr int32_t kCode = 97;
    static constexpr int kParamCount = 1;

    explicit SCGetBinFileProperties(norlas__CRequest* request = nullptr);

    // Parameters.
    static constexpr Param<IntField<0>> BinaryId{};

    // Results.
    static constexpr Result<ListField<0, SDBinFileProperty>> Properties{};
};
