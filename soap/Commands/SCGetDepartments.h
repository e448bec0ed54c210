#pragma once
// The departments.

#include "soap/access/SoapOperation.h"
#include "soap/records/ServerObjects.h"

class SCGetDepartments : public SoapOperationOf<SCGetDepartments>
{
public:
    static constexpr int32_t kCode = 31;
    static constexpr int kParamCount = kNoArray;

    using SoapOperationOf::SoapOperationOf;

    // The records stand directly in the response data.
    int GetRecordCount() const { return DataCount(); }
    bool GetRecord(int index, SODepartment& out) const { return GetDataElement(index, out); }
};
