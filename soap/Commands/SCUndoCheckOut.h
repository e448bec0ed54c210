/*
 * Describes operation 68: the positions of the entity ids, the two check-out flags and the session
 * value.
 */
#pragma once
// Undoes the check-out of information entities.

#include "soap/access/SoapOperation.h"

class SCUndoCheckOut : public SoapOperation
{
public:
    static constexpr int32_t kCode = 68;
    // Covers positions 0 to 6, so 1 and 2 count although no parameter is declared for them.
    static constexpr int kParamCount = 7;

    explicit SCUndoCheckOut(norlas__CRequest* request = nullptr);

    // Parameters.
    // Ascending.
    static constexpr Param<IntListField<0>> EntityIds{};
    static constexpr Param<IntField<3>> Item3{};
    static constexpr Param<BoolField<4>> ContentCheckedOut{};
    static constexpr Param<BoolField<5>> LayoutCheckedOut{};
    static constexpr Param<IntField<6>> SessionValue{};
};
