/*
 * Sends one binary id and reads the answer as a list at position 0, with an SDBinFileProperty for
 * each row.
 */
#pragma once
// The file properties of a binary.

#include "soap/access/SoapOperation.h"
#include "soap/records/AssetRecords.h"

class SCGetBinFileProperties : public SoapOperationOf<SCGetBinFileProperties>
{
public:
    static constexpr int32_t kCode = 97;
    static constexpr int kParamCount = 1;

    using SoapOperationOf::SoapOperationOf;

    // Parameters.
    static constexpr Param<IntField<0>> BinaryId{};

    // Results.
    static constexpr Result<ListField<0, SDBinFileProperty>> Properties{};
};
