#pragma once
// The set-up of the image-description service.

#include "soap/access/SoapOperation.h"

class SCGetAISetup : public SoapOperationOf<SCGetAISetup>
{
public:
    static constexpr int32_t kCode = 316;
    static constexpr int kParamCount = 1;

    using SoapOperationOf::SoapOperationOf;

    // Parameters.
    static constexpr Param<IntField<0>> Item0{};

    // Results.
    // A JSON text.
    static constexpr Result<CStringField<0>> Setup{};
};
