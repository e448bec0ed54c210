/*
 * Identifies the object by two ints, its id and its kind, and reads the version back as a single
 * int at response position 0.
 */
#pragma once
// The server version of an object.

#include "soap/access/SoapOperation.h"

class SCGetObjectVersion : public SoapOperation
{
public:
    static constexpr int32_t kCode = 214;
    // Covers positions 0 and 1; a further parameter at position 2 would need a count of 3.
    static constexpr int kParamCount = 2;

    explicit SCGetObjectVersion(norlas__CRequest* request = nullptr);

    // Parameters.
    static constexpr Param<IntField<0>> ObjectId{};
    static constexpr Param<IntField<1>> ObjectKind{};

    // Results.
    static constexpr Result<IntField<0>> Version{};
};
