/*
 * Sends no parameters, hence kNoArray as the count, and reads a list of SDCE records at answer
 * position 0.
 */
#pragma once
// The workflows (CEs).

#include "soap/access/SoapOperation.h"
#include "soap/records/WorkflowRecords.h"

class SCGetCE : public SoapOperation
{
public:
    static constexpr int32_t kCode = 7;
    static constexpr int kParamCount = kNoArray;

    explicit SCGetCE(norlas__CRequest* request = nullptr);

    // Results.
    static constexpr Result<ListField<0, SDCE>> CEs{};
};
