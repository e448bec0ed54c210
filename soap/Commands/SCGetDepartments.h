#pragma once
// The departments.

#include "soap/records/ServerObjects.h"
#include "soap/access/SoapOperation.h"

class SCGetDepartments : public SoapOperation
{
public:
    static constexpr int32_t kCode = 31;
    static constexpr int kParamCount = kNoArray;

    explicit SCGetDepartments(norlas__CRequest* request = nullptr);

    // The records stand directly in the response data.
    int GetRecordCount() const { return DataCount(); }
    bool GetRecord(int index, SODepartment& out) const { return GetDataElement(index, out); }
};
