/*
 * Describes operation 79, whose one parameter is a list of ids.
 */
#pragma once
// Undoes the check-out of binaries.

#include "soap/access/SoapOperation.h"

class SCUndoCheckoutBinaries : public SoapOperation
{
public:
    static constexpr int32_t kCode = 79;
    static constexpr int kParamCount = 1;

    // Built without an argument, it passes a null request on.
    explicit SCUndoCheckoutBinaries(norlas__CRequest* request = nullptr);

    // Parameters.
    static constexpr Param<IntListField<0>> BinaryIds{};
};
