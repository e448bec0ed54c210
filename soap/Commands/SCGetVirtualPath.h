/*
 * Asks for paths by one int, CEId, at request position 0 and reads them back as a list of
 * SDVirtualPath records at response position 0.
 */
#pragma once
// The virtual paths of a workflow.

#include "soap/access/SoapOperation.h"
#include "soap/records/WorkflowRecords.h"

class SCGetVirtualPath : public SoapOperation
{
public:
    static constexpr int32_t kCode = 188;
    static constexpr int kParamCount = 1;

    explicit SCGetVirtualPath(norlas__CRequest* request = nullptr);

    // Parameters.
    static constexpr Param<IntField<0>> CEId{};

    // Results.
    static constexpr Result<ListField<0, SDVirtualPath>> VirtualPaths{};
};
