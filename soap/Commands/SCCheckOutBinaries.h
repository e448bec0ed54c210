#pragma once
// Checks binaries out; the answer's update group names what changed.

#include "soap/access/SoapOperation.h"
#include "soap/records/AssetRecords.h"

class SCCheckOutBinaries : public SoapOperationOf<SCCheckOutBinaries>
{
public:
    static constexpr int32_t kCode = 78;
    static constexpr int kParamCount = 3;

    using SoapOperationOf::SoapOperationOf;

    // Parameters.
    static constexpr Param<IntListField<0>> BinaryIds{};
    static constexpr Param<BoolField<1>> Item1{};
    static constexpr Param<IntField<2>> Item2{};

    // Results.
    static constexpr Result<ListField<0, SDInfoBinaries>> Binaries{};
};
