#pragma once
// The auxiliary-data definitions of documents.

#include "soap/access/SoapOperation.h"
#include "soap/records/WorkflowRecords.h"

class SCGetDefAuxDataDocuments : public SoapOperationOf<SCGetDefAuxDataDocuments>
{
public:
    static constexpr int32_t kCode = 174;
    static constexpr int kParamCount = kNoArray;

    using SoapOperationOf::SoapOperationOf;

    // Results.
    static constexpr Result<ListField<0, SDDefAuxData>> Definitions{};
};
