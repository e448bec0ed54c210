/*
 * Maps the values of a new entity to parameter positions and reads its id back from position 0 of
 * the answer.
 */
#pragma once
// Creates an information entity.

#include "soap/access/SoapOperation.h"

class SCCreateEI : public SoapOperation
{
public:
    static constexpr int32_t kCode = 75;
    // Covers positions 0 to 15. Positions 0, 5, 6, 9 and 15 have no constant, so the count cannot
    // be worked out from the highest constant, 14.
    static constexpr int kParamCount = 16;

    explicit SCCreateEI(norlas__CRequest* request = nullptr);

    // Parameters.
    static constexpr Param<TextField<1>> Name{};
    static constexpr Param<IntField<2>> UserId{};
    static constexpr Param<IntField<3>> SchemaId{};
    static constexpr Param<IntField<4>> PubInstanceId{};
    static constexpr Param<IntField<7>> Item7{};
    static constexpr Param<IntField<8>> EntityTypeId{};
    static constexpr Param<BoolField<10>> IsTemplate{};
    static constexpr Param<BoolField<11>> Item11{};
    static constexpr Param<BoolField<12>> Item12{};
    static constexpr Param<BoolField<13>> Item13{};
    static constexpr Param<IntField<14>> SessionValue{};

    // Results.
    static constexpr Result<IntField<0>> EntityId{};
    static constexpr Result<IntField<1>> Item1{};
    // Answer position 2 has no constant, so this one reads 3.
    static constexpr Result<IntField<3>> Item3{};
};
