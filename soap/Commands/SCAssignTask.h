/*
 * Describes the call as typed slots, with parameters and results numbered separately, so index 0
 * occurs in both.
 */
#pragma once
// Assigns a task to a user.

#include "soap/access/SoapOperation.h"

class SCAssignTask : public SoapOperation
{
public:
    static constexpr int32_t kCode = 130;
    // Must match the parameter slots declared below, 0 and 1.
    static constexpr int kParamCount = 2;

    explicit SCAssignTask(norlas__CRequest* request = nullptr);

    // Parameters.
    static constexpr Param<IntField<0>> TaskId{};
    static constexpr Param<IntField<1>> UserId{};

    // Results.
    static constexpr Result<BoolField<0>> Assigned{};
};
