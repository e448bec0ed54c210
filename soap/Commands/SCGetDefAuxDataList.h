/*
 * Sends the id of one list and reads its entries as SDDefAuxDataList rows at position 0, so each
 * further list needs another request.
 */
#pragma once
// The entries of one auxiliary-data choice list.

#include "soap/access/SoapOperation.h"
#include "soap/records/LookupRecords.h"

class SCGetDefAuxDataList : public SoapOperationOf<SCGetDefAuxDataList>
{
public:
    static constexpr int32_t kCode = 155;
    static constexpr int kParamCount = 1;

    using SoapOperationOf::SoapOperationOf;

    // Parameters.
    static constexpr Param<IntField<0>> ListId{};

    // Results.
    static constexpr Result<ListField<0, SDDefAuxDataList>> Entries{};
};
