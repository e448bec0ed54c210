#pragma once
// Creates libraries on the server from local library files.

#include "soap/access/SoapOperation.h"
#include "soap/records/StyleRecords.h"

class SCImportLibraries : public SoapOperation
{
public:
    static constexpr int32_t kCode = 158;
    static constexpr int kParamCount = 1;

    explicit SCImportLibraries(norlas__CRequest* request = nullptr);

    // Parameters.
    static constexpr Param<ListField<0, SDLibrary>> Libraries{};
};
