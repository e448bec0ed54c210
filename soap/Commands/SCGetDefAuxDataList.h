#pragma once
// The entries of one auxiliary-data choice list.

#include "soap/records/LookupRecords.h"
#include "soap/access/SoapOperation.h"

class SCGetDefAuxDataList : public SoapOperation
{
public:
    static constexpr int32_t kCode = 155;
    static constexpr int kParamCount = 1;

    explicit SCGetDefAuxDataList(norlas__CRequest* request = nullptr);

    // Parameters.
    static constexpr Param<IntField<0>> ListId{};

    // Results.
    static constexpr Result<ListField<0, SDDefAuxDataList>> Entries{};
};
