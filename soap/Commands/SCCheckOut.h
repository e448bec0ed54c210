#pragma once
// Checks pages and information entities out of the server: the answer lists the documents
// to download.

#include "soap/access/SoapOperation.h"
#include "soap/records/DocumentRecords.h"

class SCCheckOut : public SoapOperationOf<SCCheckOut>
{
public:
    static constexpr int32_t kCode = 48;
    static constexpr int kParamCount = 9;

    using SoapOperationOf::SoapOperationOf;

    // Parameters.
    static constexpr Param<BoolField<0>> ReadOnly{};
    static constexpr Param<BoolField<1>> CheckOutLayout{};
    static constexpr Param<BoolField<2>> CheckOutContent{};
    // Never set for no pages: the position then travels as a placeholder, not as an empty list.
    static constexpr Param<IntListField<3>> PageIds{};
    static constexpr Param<IntListField<4>> EntityIds{};
    static constexpr Param<IntField<6>> SessionValue{};
    static constexpr Param<BoolField<7>> AllEntities{};
    static constexpr Param<IntField<8>> StageId{};

    // Results.
    static constexpr Result<ListField<0, SDInfoDoc>> Documents{};
};
