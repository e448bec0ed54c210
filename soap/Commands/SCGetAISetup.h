#pragma once
// The set-up of the image-description service.

#include "soap/access/SoapOperation.h"

class SCGetAISetup : public SoapOperation
{
public:
    static constexpr int32_t kCode = 316;
    static constexpr int kParamCount = 1;

    explicit SCGetAISetup(norlas__CRequest* request = nullptr);

    // Parameters.
    static constexpr Param<IntField<0>> Item0{};

    // Results.
    // A JSON text.
    static constexpr Result<CStringField<0>> Setup{};
};
