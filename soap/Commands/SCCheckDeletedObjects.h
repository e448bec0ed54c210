#pragma once
// Which of the objects the server no longer has.

#include "soap/access/SoapOperation.h"
#include "soap/records/AssetRecords.h"

class SCCheckDeletedObjects : public SoapOperationOf<SCCheckDeletedObjects>
{
public:
    static constexpr int32_t kCode = 143;
    static constexpr int kParamCount = 1;

    using SoapOperationOf::SoapOperationOf;

    // Parameters.
    static constexpr Param<ListField<0, SDObject>> Objects{};

    // Results.
    static constexpr Result<ListField<0, SDObject>> Deleted{};
};
