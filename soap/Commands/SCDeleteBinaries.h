#pragma once
// Deletes a binary.

#include "soap/access/SoapOperation.h"

class SCDeleteBinaries : public SoapOperationOf<SCDeleteBinaries>
{
public:
    static constexpr int32_t kCode = 98;
    static constexpr int kParamCount = 1;

    using SoapOperationOf::SoapOperationOf;

    // Parameters.
    static constexpr Param<IntField<0>> BinaryId{};
};
