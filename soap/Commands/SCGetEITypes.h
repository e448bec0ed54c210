#pragma once
// The information-entity types.

#include "soap/access/SoapOperation.h"
#include "soap/records/LookupRecords.h"

class SCGetEITypes : public SoapOperationOf<SCGetEITypes>
{
public:
    static constexpr int32_t kCode = 77;
    static constexpr int kParamCount = kNoArray;

    using SoapOperationOf::SoapOperationOf;

    // The records stand directly in the response data.
    int GetRecordCount() const { return DataCount(); }
    bool GetRecord(int index, SDEIType& out) const { return GetDataElement(index, out); }
};
