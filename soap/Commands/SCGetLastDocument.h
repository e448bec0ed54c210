#pragma once
// The server's latest version of a document; its file arrives as an attachment.

#include "soap/records/DocumentRecords.h"
#include "soap/access/SoapOperation.h"

class SCGetLastDocument : public SoapOperation
{
public:
    static constexpr int32_t kCode = 69;
    static constexpr int kParamCount = 3;

    explicit SCGetLastDocument(norlas__CRequest* request = nullptr);

    // Parameters.
    static constexpr Param<IntField<0>> DocumentId{};
    static constexpr Param<IntField<1>> Version{};
    static constexpr Param<BoolField<2>> Item2{};

    // Results.
    static constexpr Result<RecordField<0, SDInfoDoc>> Document{};
};
