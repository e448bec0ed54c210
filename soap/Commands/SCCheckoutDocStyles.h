#pragma once
// Checks styles documents out; each answer row carries its file.

#include "soap/access/SoapOperation.h"
#include "soap/records/StyleRecords.h"

class SCCheckoutDocStyles : public SoapOperationOf<SCCheckoutDocStyles>
{
public:
    static constexpr int32_t kCode = 136;
    static constexpr int kParamCount = 1;

    using SoapOperationOf::SoapOperationOf;

    // Parameters.
    static constexpr Param<IntListField<0>> StylesDocumentIds{};

    // Results.
    static constexpr Result<ListField<0, SDDocStyle>> StylesDocuments{};
};
