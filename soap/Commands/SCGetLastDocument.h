#pragma once
// The server's latest version of a document; its file arrives as an attachment.

#include "soap/access/SoapOperation.h"
#include "soap/records/DocumentRecords.h"

class SCGetLastDocument : public SoapOperationOf<SCGetLastDocument>
{
public:
    static constexpr int32_t kCode = 69;
    static constexpr int kParamCount = 3;

    using SoapOperationOf::SoapOperationOf;

    // Parameters.
    static constexpr Param<IntField<0>> DocumentId{};
    static constexpr Param<IntField<1>> Version{};
    static constexpr Param<BoolField<2>> Item2{};

    // Results.
    static constexpr Result<RecordField<0, SDInfoDoc>> Document{};
};
