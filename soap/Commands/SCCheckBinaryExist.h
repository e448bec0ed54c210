#pragma once
// Which of the binaries the server still has.

#include "soap/access/SoapOperation.h"

class SCCheckBinaryExist : public SoapOperation
{
public:
    static constexpr int32_t kCode = 100;
    static constexpr int kParamCount = 1;

    explicit SCCheckBinaryExist(norlas__CRequest* request = nullptr);

    // Parameters.
    static constexpr Param<IntListField<0>> BinaryIds{};

    // Results.
    static constexpr Result<IntListField<0>> Existing{};
};
