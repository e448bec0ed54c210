#pragma once
// Which of the objects the server no longer has.

#include "soap/records/AssetRecords.h"
#include "soap/access/SoapOperation.h"

class SCCheckDeletedObjects : public SoapOperation
{
public:
    static constexpr int32_t kCode = 143;
    static constexpr int kParamCount = 1;

    explicit SCCheckDeletedObjects(norlas__CRequest* request = nullptr);

    // Parameters.
    static constexpr Param<ListField<0, SDObject>> Objects{};

    // Results.
    static constexpr Result<ListField<0, SDObject>> Deleted{};
};
