#pragma once
// Undoes the check-out of binaries.

#include "soap/access/SoapOperation.h"

class SCUndoCheckoutBinaries : public SoapOperationOf<SCUndoCheckoutBinaries>
{
public:
    static constexpr int32_t kCode = 79;
    static constexpr int kParamCount = 1;

    using SoapOperationOf::SoapOperationOf;

    // Parameters.
    static constexpr Param<IntListField<0>> BinaryIds{};
};
