#pragma once
// The binary file types, one row per record (items 10 and 11).

#include "soap/access/SoapOperation.h"
#include "soap/records/AssetRecords.h"

class SCGetFileTypes : public SoapOperationOf<SCGetFileTypes>
{
public:
    static constexpr int32_t kCode = 89;
    static constexpr int kParamCount = 1;

    using SoapOperationOf::SoapOperationOf;

    // Results.
    static constexpr Result<ListField<0, SDInfoBinaries>> FileTypes{};
};
