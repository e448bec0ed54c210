#pragma once
// The dummy layouts.

#include "soap/records/LookupRecords.h"
#include "soap/access/SoapOperation.h"

class SCGetDummyLayout : public SoapOperation
{
public:
    static constexpr int32_t kCode = 302;
    static constexpr int kParamCount = kNoArray;

    explicit SCGetDummyLayout(norlas__CRequest* request = nullptr);

    // The records stand directly in the response data.
    int GetRecordCount() const { return DataCount(); }
    bool GetRecord(int index, SDDummyLayout& out) const { return GetDataElement(index, out); }
};
