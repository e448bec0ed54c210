#pragma once
// The pages that a check-out of the selected objects takes.

#include "soap/access/SoapOperation.h"
#include "soap/records/AssetRecords.h"
#include "soap/records/DocumentRecords.h"

class SCGetPagesToCheckout : public SoapOperationOf<SCGetPagesToCheckout>
{
public:
    static constexpr int32_t kCode = 133;
    static constexpr int kParamCount = 1;

    using SoapOperationOf::SoapOperationOf;

    // Parameters.
    static constexpr Param<ListField<0, SDObject>> Objects{};

    // Results.
    static constexpr Result<ListField<0, SDPagesToCheckout>> Pages{};

    // Appends a copy of the object to the objects; throws NorlaSoapException (ERR_ERROR_INTERNO)
    // when the request has no parameters to hold it.
    void AddObject(SDObject& object);
};
