#pragma once
// Creates binaries on the server with their files.

#include "soap/records/AssetRecords.h"
#include "soap/access/SoapOperation.h"

class SCImportBinaries : public SoapOperation
{
public:
    static constexpr int32_t kCode = 80;
    static constexpr int kParamCount = 2;

    explicit SCImportBinaries(norlas__CRequest* request = nullptr);

    // Parameters.
    static constexpr Param<ListField<0, SDInfoBinaries>> Binaries{};
    static constexpr Param<BoolField<1>> Item1{};

    // Results.
    static constexpr Result<ListField<1, SDInfoBinaries>> Created{};
};
