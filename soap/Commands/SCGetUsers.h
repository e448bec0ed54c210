#pragma once
// The users.

#include "soap/records/ServerObjects.h"
#include "soap/access/SoapOperation.h"

class SCGetUsers : public SoapOperation
{
public:
    static constexpr int32_t kCode = 32;
    static constexpr int kParamCount = kNoArray;

    explicit SCGetUsers(norlas__CRequest* request = nullptr);

    // The records stand directly in the response data.
    int GetRecordCount() const { return DataCount(); }
    bool GetRecord(int index, SOUser& out) const { return GetDataElement(index, out); }
};
