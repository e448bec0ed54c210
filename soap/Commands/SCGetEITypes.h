#pragma once
// The information-entity types.

#include "soap/records/LookupRecords.h"
#include "soap/access/SoapOperation.h"

class SCGetEITypes : public SoapOperation
{
public:
    static constexpr int32_t kCode = 77;
    static constexpr int kParamCount = kNoArray;

    explicit SCGetEITypes(norlas__CRequest* request = nullptr);

    // The records stand directly in the response data.
    int GetRecordCount() const { return DataCount(); }
    bool GetRecord(int index, SDEIType& out) const { return GetDataElement(index, out); }
};
