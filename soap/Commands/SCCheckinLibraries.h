#pragma once
// Checks libraries in, or undoes their check-out.

#include "soap/access/SoapOperation.h"
#include "soap/records/StyleRecords.h"

class SCCheckinLibraries : public SoapOperation
{
public:
    static constexpr int32_t kCode = 161;
    static constexpr int kParamCount = 3;

    explicit SCCheckinLibraries(norlas__CRequest* request = nullptr);

    // Parameters.
    // The ids; for a check-in also the files.
    static constexpr Param<ListField<0, SDLibrary>> Libraries{};
    static constexpr Param<BoolField<1>> UndoCheckOut{};
    static constexpr Param<BoolField<2>> NewVersion{};
};
