#pragma once
// The dummy layouts.

#include "soap/access/SoapOperation.h"
#include "soap/records/LookupRecords.h"

class SCGetDummyLayout : public SoapOperationOf<SCGetDummyLayout>
{
public:
    static constexpr int32_t kCode = 302;
    static constexpr int kParamCount = kNoArray;

    using SoapOperationOf::SoapOperationOf;

    // The records stand directly in the response data.
    int GetRecordCount() const { return DataCount(); }
    bool GetRecord(int index, SDDummyLayout& out) const { return GetDataElement(index, out); }
};
