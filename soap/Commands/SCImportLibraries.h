#pragma once
// Creates libraries on the server from local library files.

#include "SoapOperation.h"
#include "StyleRecords.h"

class SCImportLibraries : public SoapOperation
{
public:
    static constexpr int32_t kCode = 158;
    static constexpr int kParamCount = 1;

    explicit SCImportLibraries(norlas__CRequest* request = nullptr);

    // Parameters.
    static constexpr Param<ListField<0, SDLibrary>> Libraries{};
};
