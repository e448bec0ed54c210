#pragma once
// Checks libraries out; each answer row carries its file.

#include "soap/access/SoapOperation.h"
#include "soap/records/StyleRecords.h"

class SCCheckoutLibraries : public SoapOperation
{
public:
    static constexpr int32_t kCode = 160;
    static constexpr int kParamCount = 2;

    explicit SCCheckoutLibraries(norlas__CRequest* request = nullptr);

    // Parameters.
    static constexpr Param<IntListField<0>> LibraryIds{};
    static constexpr Param<BoolField<1>> ReadOnly{};

    // Results.
    static constexpr Result<ListField<0, SDLibrary>> Libraries{};
};
