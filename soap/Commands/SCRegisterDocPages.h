/*
 * Sends the document's name, pages and entities together with the ids it belongs to, and reads
 * back the document record, its entities and the page layouts. Request and response number their
 * positions separately, so position 3 is the page list going out and the page layouts coming back.
 */
#pragma once
// Registers an imported document: its pages and the information entities found in its boxes.

#include "soap/access/SoapOperation.h"
#include "soap/records/DocumentRecords.h"

class SCRegisterDocPages : public SoapOperationOf<SCRegisterDocPages>
{
public:
    static constexpr int32_t kCode = 52;
    // Counts positions, not fields: eight fields are named, and positions 4 and 8 have none. The
    // highest, AsTemplate at 9, is what makes the count 10.
    static constexpr int kParamCount = 10;

    using SoapOperationOf::SoapOperationOf;

    // Parameters.
    static constexpr Param<IntField<0>> Item0{};
    static constexpr Param<IntField<1>> PubInstanceId{};
    static constexpr Param<IntField<2>> ObjFuncId{};
    static constexpr Param<ListField<3, SDInfoPages>> Pages{};
    static constexpr Param<TextField<5>> DocumentName{};
    static constexpr Param<ListField<6, SDCreateEI>> Entities{};
    static constexpr Param<IntField<7>> SessionValue{};
    static constexpr Param<BoolField<9>> AsTemplate{};

    // Results.
    static constexpr Result<RecordField<0, SDInfoDoc>> Document{};
    static constexpr Result<RecordField<1, SDArrayInfoEI>> DocumentEntities{};
    // Uses the same record type as the Entities parameter, which goes out at position 6.
    static constexpr Result<ListField<2, SDCreateEI>> CreatedEntities{};
    static constexpr Result<ListField<3, SDApplyDocPage>> PageLayouts{};
};
