#pragma once
// Deletes libraries.

#include "soap/access/SoapOperation.h"

class SCDeleteLibraries : public SoapOperationOf<SCDeleteLibraries>
{
public:
    static constexpr int32_t kCode = 162;
    static constexpr int kParamCount = 1;

    using SoapOperationOf::SoapOperationOf;

    // Parameters.
    static constexpr Param<IntListField<0>> LibraryIds{};
};
