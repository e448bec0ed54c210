#pragma once
// Verifies the binaries of a document's graphic frames.

#include "soap/access/SoapOperation.h"

class SCVerifyBinaries : public SoapOperation
{
public:
    static constexpr int32_t kCode = 298;
    static constexpr int kParamCount = 1;

    explicit SCVerifyBinaries(norlas__CRequest* request = nullptr);

    // Parameters.
    static constexpr Param<IntListField<0>> BinaryIds{};

    // Results.
    static constexpr Result<BoolField<0>> Verified{};
};
