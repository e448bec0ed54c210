/*
 * Sends one boolean at request position 0 and reads the groups as a list of SDExportGroup records
 * at response position 0.
 */
#pragma once
// The export groups.

#include "soap/access/SoapOperation.h"
#include "soap/records/AssetRecords.h"

class SCGetExportGroupList : public SoapOperationOf<SCGetExportGroupList>
{
public:
    static constexpr int32_t kCode = 261;
    static constexpr int kParamCount = 1;

    using SoapOperationOf::SoapOperationOf;

    // Parameters.
    static constexpr Param<BoolField<0>> Item0{};

    // Results.
    static constexpr Result<ListField<0, SDExportGroup>> Groups{};
};
