#pragma once
// The state of a binary.

#include "soap/access/SoapOperation.h"

class SCGetBinaryInfo : public SoapOperation
{
public:
    static constexpr int32_t kCode = 91;
    static constexpr int kParamCount = 2;

    explicit SCGetBinaryInfo(norlas__CRequest* request = nullptr);

    // Parameters.
    static constexpr Param<IntField<0>> BinaryId{};
    // -1, or the value chosen in the binary dialog.
    static constexpr Param<IntField<1>> Item1{};

    // Results.
    // 0 when nobody has it checked out.
    static constexpr Result<IntField<0>> CheckedOutBy{};
    static constexpr Result<TextField<2>> Item2{};
    static constexpr Result<TextField<3>> Item3{};
    static constexpr Result<TextField<4>> Item4{};
    static constexpr Result<IntField<5>> Item5{};
    static constexpr Result<BoolField<6>> Item6{};
    static constexpr Result<IntField<7>> Item7{};
};
