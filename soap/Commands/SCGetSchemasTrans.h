#pragma once
// The catalogue of schema-name translations for a UI language.

#include "soap/access/SoapOperation.h"

class SCGetSchemasTrans : public SoapOperation
{
public:
    static constexpr int32_t kCode = 319;
    static constexpr int kParamCount = 1;

    explicit SCGetSchemasTrans(norlas__CRequest* request = nullptr);

    // Parameters.
    static constexpr Param<CStringField<0>> Language{};

    // Results.
    // A message catalogue image.
    static constexpr Result<Base64Field<0>> Catalogue{};
};
