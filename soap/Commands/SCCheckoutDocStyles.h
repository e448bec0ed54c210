#pragma once
// Checks styles documents out; each answer row carries its file.

#include "soap/access/SoapOperation.h"
#include "soap/records/StyleRecords.h"

class SCCheckoutDocStyles : public SoapOperation
{
public:
    static constexpr int32_t kCode = 136;
    static constexpr int kParamCount = 1;

    explicit SCCheckoutDocStyles(norlas__CRequest* request = nullptr);

    // Parameters.
    static constexpr Param<IntListField<0>> StylesDocumentIds{};

    // Results.
    static constexpr Result<ListField<0, SDDocStyle>> StylesDocuments{};
};
