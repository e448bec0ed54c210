/*
 * Takes a single id, so deleting several binaries needs one operation for each; no results are
 * declared.
 */
#pragma once
// Deletes a binary.

#include "soap/access/SoapOperation.h"

class SCDeleteBinaries : public SoapOperation
{
public:
    static constexpr int32_t kCode = 98;
    static constexpr int kParamCount = 1;

    explicit SCDeleteBinaries(norlas__CRequest* request = nullptr);

    // Parameters.
    static constexpr Param<IntField<0>> BinaryId{};
};
