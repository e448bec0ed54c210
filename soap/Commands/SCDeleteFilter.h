#pragma once
// Deletes a saved filter.

#include "soap/access/SoapOperation.h"

class SCDeleteFilter : public SoapOperationOf<SCDeleteFilter>
{
public:
    static constexpr int32_t kCode = 193;
    static constexpr int kParamCount = 1;

    using SoapOperationOf::SoapOperationOf;

    // Parameters.
    static constexpr Param<IntField<0>> FilterId{};
};
