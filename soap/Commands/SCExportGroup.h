#pragma once
// The parameters of an export group.

#include "soap/records/AssetRecords.h"
#include "soap/access/SoapOperation.h"

class SCExportGroup : public SoapOperation
{
public:
    static constexpr int32_t kCode = 27;
    static constexpr int kParamCount = 5;

    explicit SCExportGroup(norlas__CRequest* request = nullptr);

    // Parameters.
    static constexpr Param<IntField<0>> Item0{};
    static constexpr Param<IntField<1>> Item1{};
    static constexpr Param<IntField<2>> Item2{};

    // Results.
    static constexpr Result<ListField<0, SDExportParam>> Parameters{};

    // The first parameter whose name equals `name` exactly, copied to `out`; false when none.
    bool FindParameter(const std::wstring& name, SDExportParam& out) const;
};
