/*
 * Sends the preset as an int id, a text name and its content as a Base64 field, at positions 0 to
 * 2. The class names no result field.
 */
#pragma once
// Stores a PDF export preset.

#include "soap/access/SoapOperation.h"

class SCSetPresets : public SoapOperation
{
public:
    static constexpr int32_t kCode = 114;
    static constexpr int kParamCount = 3;

    explicit SCSetPresets(norlas__CRequest* request = nullptr);

    // Parameters.
    static constexpr Param<IntField<0>> PresetId{};
    static constexpr Param<TextField<1>> Name{};
    static constexpr Param<Base64Field<2>> Content{};
};
