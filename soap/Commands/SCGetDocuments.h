/*
 * Asks for documents by a list of ids and reads an answer in two parts: a list of document rows at
 * position 0 and one record holding the entities at position 1.
 */
#pragma once
// Downloads documents with their record values and their entities.

#include "soap/access/SoapOperation.h"
#include "soap/records/DocumentRecords.h"
#include "soap/records/StyleRecords.h"

class SCGetDocuments : public SoapOperationOf<SCGetDocuments>
{
public:
    static constexpr int32_t kCode = 172;
    // Positions 0 to 8 each have a constant below, so a parameter added at 9 would raise this to
    // 10.
    static constexpr int kParamCount = 9;

    using SoapOperationOf::SoapOperationOf;

    // One document row of the answer.
    using SDGDInfoDoc = ::SDGDInfoDoc;

    // Parameters.
    static constexpr Param<IntListField<0>> DocumentIds{};
    static constexpr Param<IntListField<1>> Item1{};
    static constexpr Param<IntListField<2>> Item2{};
    static constexpr Param<BoolField<3>> Item3{};
    static constexpr Param<BoolField<4>> Item4{};
    static constexpr Param<BoolField<5>> Item5{};
    static constexpr Param<IntField<6>> SessionValue{};
    static constexpr Param<IntListField<7>> Item7{};
    static constexpr Param<BoolField<8>> Item8{};

    // Results.
    static constexpr Result<ListField<0, SDGDInfoDoc>> Documents{};
    // Declared as one record, not a list, so it is not read by row index as Documents is.
    static constexpr Result<RecordField<1, SDArrayInfoEI>> Entities{};
};
