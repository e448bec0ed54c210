#pragma once
// The binary file types, one row per record (items 10 and 11).

#include "soap/records/AssetRecords.h"
#include "soap/access/SoapOperation.h"

class SCGetFileTypes : public SoapOperation
{
public:
    static constexpr int32_t kCode = 89;
    static constexpr int kParamCount = 1;

    explicit SCGetFileTypes(norlas__CRequest* request = nullptr);

    // Results.
    static constexpr Result<ListField<0, SDInfoBinaries>> FileTypes{};
};
