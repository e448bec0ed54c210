/*
 * Names the filter by a single id at position 0 and declares no results to read back.
 */
#pragma once
// Deletes a saved filter.

#include "soap/access/SoapOperation.h"

class SCDeleteFilter : public SoapOperation
{
public:
    static constexpr int32_t kCode = 193;
    static constexpr int kParamCount = 1;

    explicit SCDeleteFilter(norlas__CRequest* request = nullptr);

    // Parameters.
    static constexpr Param<IntField<0>> FilterId{};
};
