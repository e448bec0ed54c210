#pragma once
// Moves an item of a content sequence next to another.

#include "soap/access/SoapOperation.h"

class SCModifyContentSequence : public SoapOperation
{
public:
    static constexpr int32_t kCode = 60;
    static constexpr int kParamCount = 4;

    explicit SCModifyContentSequence(norlas__CRequest* request = nullptr);

    // Parameters.
    static constexpr Param<IntField<0>> ObjectKind{};
    static constexpr Param<IntField<1>> ObjectId{};
    static constexpr Param<IntField<2>> NeighbourId{};
};
