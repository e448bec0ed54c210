#pragma once
// Downloads the thumbnails of binaries; they arrive as attachments.

#include "soap/access/SoapOperation.h"

class SCDownloadBinThumbnails : public SoapOperationOf<SCDownloadBinThumbnails>
{
public:
    static constexpr int32_t kCode = 83;
    static constexpr int kParamCount = 1;

    using SoapOperationOf::SoapOperationOf;

    // Parameters.
    static constexpr Param<ListField<0>> Binaries{};
};
