#pragma once
// Creates libraries on the server from local library files.

#include "soap/access/SoapOperation.h"
#include "soap/records/StyleRecords.h"

class SCImportLibraries : public SoapOperationOf<SCImportLibraries>
{
public:
    static constexpr int32_t kCode = 158;
    static constexpr int kParamCount = 1;

    using SoapOperationOf::SoapOperationOf;

    // Parameters.
    static constexpr Param<ListField<0, SDLibrary>> Libraries{};
};
