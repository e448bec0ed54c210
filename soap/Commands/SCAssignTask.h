#pragma once
// Assigns a task to a user.

#include "soap/access/SoapOperation.h"

class SCAssignTask : public SoapOperationOf<SCAssignTask>
{
public:
    static constexpr int32_t kCode = 130;
    static constexpr int kParamCount = 2;

    using SoapOperationOf::SoapOperationOf;

    // Parameters.
    static constexpr Param<IntField<0>> TaskId{};
    static constexpr Param<IntField<1>> UserId{};

    // Results.
    static constexpr Result<BoolField<0>> Assigned{};
};
