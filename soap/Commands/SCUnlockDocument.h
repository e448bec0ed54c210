/*
 * Describes operation 74, which takes a list of document ids.
 */
#pragma once
// Releases the lock of documents.

#include "soap/access/SoapOperation.h"

class SCUnlockDocument : public SoapOperation
{
public:
    static constexpr int32_t kCode = 74;
    // More than the one position declared below: 0 to 4.
    static constexpr int kParamCount = 5;

    explicit SCUnlockDocument(norlas__CRequest* request = nullptr);

    // Parameters.
    static constexpr Param<IntListField<0>> DocumentIds{};
};
