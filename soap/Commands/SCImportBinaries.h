/*
 * Sends a list of SDInfoBinaries records and a boolean, and reads the created binaries back as
 * records of the same type. The list goes out at position 0 but returns at position 1, so the two
 * positions must not be swapped.
 */
#pragma once
// Creates binaries on the server with their files.

#include "soap/access/SoapOperation.h"
#include "soap/records/AssetRecords.h"

class SCImportBinaries : public SoapOperationOf<SCImportBinaries>
{
public:
    static constexpr int32_t kCode = 80;
    static constexpr int kParamCount = 2;

    using SoapOperationOf::SoapOperationOf;

    // Parameters.
    static constexpr Param<ListField<0, SDInfoBinaries>> Binaries{};
    static constexpr Param<BoolField<1>> Item1{};

    // Results.
    static constexpr Result<ListField<1, SDInfoBinaries>> Created{};
};
