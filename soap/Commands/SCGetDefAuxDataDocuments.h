/*
 * Sends no parameters and reads a list of SDDefAuxData, the same record type that the entity,
 * library and advertisement definitions use.
 */
#pragma once
// The auxiliary-data definitions of documents.

#include "soap/access/SoapOperation.h"
#include "soap/records/WorkflowRecords.h"

class SCGetDefAuxDataDocuments : public SoapOperation
{
public:
    static constexpr int32_t kCode = 174;
    static constexpr int kParamCount = kNoArray;

    explicit SCGetDefAuxDataDocuments(norlas__CRequest* request = nullptr);

    // Results.
    static constexpr Result<ListField<0, SDDefAuxData>> Definitions{};
};
