#pragma once
// The users.

#include "ServerObjects.h"
#include "SoapOperation.h"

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
