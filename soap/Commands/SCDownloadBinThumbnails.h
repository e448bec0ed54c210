#pragma once
// Downloads the thumbnails of binaries; they arrive as attachments.

#include "soap/access/SoapOperation.h"

class SCDownloadBinThumbnails : public SoapOperation
{
public:
    static constexpr int32_t kCode = 83;
    static constexpr int kParamCount = 1;

    explicit SCDownloadBinThumbnails(norlas__CRequest* request = nullptr);

    // Parameters.
    static constexpr Param<ListField<0>> Binaries{};
};
