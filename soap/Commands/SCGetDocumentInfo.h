#pragma once
// The server state of a document named by a check-in notice.

#include "soap/access/SoapOperation.h"

class SCGetDocumentInfo : public SoapOperation
{
public:
    static constexpr int32_t kCode = 286;
    static constexpr int kParamCount = 1;

    explicit SCGetDocumentInfo(norlas__CRequest* request = nullptr);

    // Parameters.
    static constexpr Param<IntField<0>> DocumentId{};

    // Results.
    static constexpr Result<IntField<0>> Item0{};
    // The notice is acted on only when this is 1.
    static constexpr Result<IntField<1>> State{};
    static constexpr Result<IntField<2>> Version{};
};
