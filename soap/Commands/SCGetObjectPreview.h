#pragma once
// Downloads the preview image of a graphic of content XML; it arrives as an attachment.

#include "soap/access/SoapOperation.h"

class SCGetObjectPreview : public SoapOperation
{
public:
    static constexpr int32_t kCode = 127;
    static constexpr int kParamCount = 1;

    explicit SCGetObjectPreview(norlas__CRequest* request = nullptr);

    // Parameters.
    // The "preview" attribute of the "GRAPHIC" element.
    static constexpr Param<TextField<0>> Preview{};
};
