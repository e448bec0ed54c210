#pragma once
// Stores a PDF export preset.

#include "soap/access/SoapOperation.h"

class SCSetPresets : public SoapOperationOf<SCSetPresets>
{
public:
    static constexpr int32_t kCode = 114;
    static constexpr int kParamCount = 3;

    using SoapOperationOf::SoapOperationOf;

    // Parameters.
    static constexpr Param<IntField<0>> PresetId{};
    static constexpr Param<TextField<1>> Name{};
    static constexpr Param<Base64Field<2>> Content{};
};
