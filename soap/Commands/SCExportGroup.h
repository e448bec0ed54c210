#pragma once
// The parameters of an export group.

#include "soap/access/SoapOperation.h"
#include "soap/records/AssetRecords.h"

class SCExportGroup : public SoapOperationOf<SCExportGroup>
{
public:
    static constexpr int32_t kCode = 27;
    static constexpr int kParamCount = 5;

    using SoapOperationOf::SoapOperationOf;

    // Parameters.
    static constexpr Param<IntField<0>> Item0{};
    static constexpr Param<IntField<1>> Item1{};
    static constexpr Param<IntField<2>> Item2{};

    // Results.
    static constexpr Result<ListField<0, SDExportParam>> Parameters{};

    // The first parameter whose name equals `name` exactly, copied to `out`; false when none.
    bool FindParameter(const std::wstring& name, SDExportParam& out) const;
};
