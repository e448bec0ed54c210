#pragma once
// The libraries a user opens read-only at start-up.

#include "soap/access/SoapOperation.h"

class SCGetAutoloadLibrary : public SoapOperation
{
public:
    static constexpr int32_t kCode = 289;
    static constexpr int kParamCount = 1;

    explicit SCGetAutoloadLibrary(norlas__CRequest* request = nullptr);

    // Parameters.
    static constexpr Param<IntField<0>> UserId{};

    // Results.
    static constexpr Result<IntListField<0>> LibraryIds{};
};
