/*
 * Sends one query id and gets the definition back spread over six response positions. The query
 * lines and the direct parameters are lists of records at positions 1 and 2; the other positions
 * hold three ints and a text.
 */
#pragma once
// The definition of a stored query.

#include "soap/access/SoapOperation.h"
#include "soap/records/QueryRecords.h"

class SCGetQueryDef : public SoapOperationOf<SCGetQueryDef>
{
public:
    static constexpr int32_t kCode = 154;
    static constexpr int kParamCount = 1;

    using SoapOperationOf::SoapOperationOf;

    // Parameters.
    static constexpr Param<IntField<0>> QueryId{};

    // Results.
    static constexpr Result<IntField<0>> Item0{};
    // The two lists hold different record types, so each must be read through its own field.
    static constexpr Result<ListField<1, SDQueryDefLine>> Lines{};
    static constexpr Result<ListField<2, SDDirectQueryParameter>> DirectParameters{};
    static constexpr Result<IntField<3>> Item3{};
    static constexpr Result<IntField<4>> Item4{};
    static constexpr Result<TextField<5>> Item5{};
};
