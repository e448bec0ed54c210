#pragma once
// Releases the lock of documents.

#include "soap/access/SoapOperation.h"

class SCUnlockDocument : public SoapOperationOf<SCUnlockDocument>
{
public:
    static constexpr int32_t kCode = 74;
    static constexpr int kParamCount = 5;

    using SoapOperationOf::SoapOperationOf;

    // Parameters.
    static constexpr Param<IntListField<0>> DocumentIds{};
};
