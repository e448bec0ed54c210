/*
 * Has the same shape as the document definitions request, no parameters and a list of
 * SDDefAuxData, and differs in its code, 222.
 */
#pragma once
// The auxiliary-data definitions of information entities.

#include "soap/access/SoapOperation.h"
#include "soap/records/WorkflowRecords.h"

class SCGetDefAuxDataEI : public SoapOperation
{
public:
    static constexpr int32_t kCode = 222;
    static constexpr int kParamCount = kNoArray;

    explicit SCGetDefAuxDataEI(norlas__CRequest* request = nullptr);

    // Results.
    static constexpr Result<ListField<0, SDDefAuxData>> Definitions{};
};
