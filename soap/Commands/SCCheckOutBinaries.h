#pragma once
// Checks binaries out; the answer's update group names what changed.

#include "soap/records/AssetRecords.h"
#include "soap/access/SoapOperation.h"

class SCCheckOutBinaries : public SoapOperation
{
public:
    static constexpr int32_t kCode = 78;
    static constexpr int kParamCount = 3;

    explicit SCCheckOutBinaries(norlas__CRequest* request = nullptr);

    // Parameters.
    static constexpr Param<IntListField<0>> BinaryIds{};
    static constexpr Param<BoolField<1>> Item1{};
    static constexpr Param<IntField<2>> Item2{};

    // Results.
    static constexpr Result<ListField<0, SDInfoBinaries>> Binaries{};
};
