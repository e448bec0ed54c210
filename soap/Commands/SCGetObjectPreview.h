#pragma once
// Downloads the preview image of a graphic of content XML; it arrives as an attachment.

#include "soap/access/SoapOperation.h"

class SCGetObjectPreview : public SoapOperationOf<SCGetObjectPreview>
{
public:
    static constexpr int32_t kCode = 127;
    static constexpr int kParamCount = 1;

    using SoapOperationOf::SoapOperationOf;

    // Parameters.
    // The "preview" attribute of the "GRAPHIC" element.
    static constexpr Param<TextField<0>> Preview{};
};
