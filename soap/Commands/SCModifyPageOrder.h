#pragma once
// Moves pages between two neighbouring pages.

#include "soap/access/SoapOperation.h"

class SCModifyPageOrder : public SoapOperation
{
public:
    static constexpr int32_t kCode = 207;
    static constexpr int kParamCount = 3;

    explicit SCModifyPageOrder(norlas__CRequest* request = nullptr);

    // Parameters.
    // Each neighbour is sent only when there is one.
    static constexpr Param<IntField<0>> PreviousPageId{};
    static constexpr Param<IntField<1>> NextPageId{};
    static constexpr Param<IntListField<2>> MovedPageIds{};
};
