#pragma once
// The export groups.

#include "soap/records/AssetRecords.h"
#include "soap/access/SoapOperation.h"

class SCGetExportGroupList : public SoapOperation
{
public:
    static constexpr int32_t kCode = 261;
    static constexpr int kParamCount = 1;

    explicit SCGetExportGroupList(norlas__CRequest* request = nullptr);

    // Parameters.
    static constexpr Param<BoolField<0>> Item0{};

    // Results.
    static constexpr Result<ListField<0, SDExportGroup>> Groups{};
};
