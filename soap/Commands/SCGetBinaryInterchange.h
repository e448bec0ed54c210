#pragma once
// Downloads the interchange file of a binary.

#include "soap/access/SoapOperation.h"

class SCGetBinaryInterchange : public SoapOperation
{
public:
    static constexpr int32_t kCode = 99;
    static constexpr int kParamCount = 1;

    explicit SCGetBinaryInterchange(norlas__CRequest* request = nullptr);

    // Parameters.
    static constexpr Param<IntField<0>> BinaryId{};

    // Results.
    static constexpr Result<FileField<0>> File{};
};
