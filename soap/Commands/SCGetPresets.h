#pragma once
// PDF export presets with their files' content.

#include "soap/access/SoapOperation.h"
#include "soap/records/StyleRecords.h"

class SCGetPresets : public SoapOperation
{
public:
    static constexpr int32_t kCode = 113;
    static constexpr int kParamCount = 2;

    explicit SCGetPresets(norlas__CRequest* request = nullptr);

    // Parameters.
    // 0 for all.
    static constexpr Param<IntField<0>> PresetId{};
    static constexpr Param<BoolField<1>> Item1{};

    // Results.
    static constexpr Result<ListField<0, SDPresetInfo>> Presets{};
};
