#pragma once
// The users.

#include "soap/access/SoapOperation.h"
#include "soap/records/ServerObjects.h"

class SCGetUsers : public SoapOperationOf<SCGetUsers>
{
public:
    static constexpr int32_t kCode = 32;
    static constexpr int kParamCount = kNoArray;

    using SoapOperationOf::SoapOperationOf;

    // The records stand directly in the response data.
    int GetRecordCount() const { return DataCount(); }
    bool GetRecord(int index, SOUser& out) const { return GetDataElement(index, out); }
};
