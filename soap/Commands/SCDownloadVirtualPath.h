#pragma once
// Downloads a file of a virtual path; it arrives in the transfer context's folder.

#include "soap/access/SoapOperation.h"

class SCDownloadVirtualPath : public SoapOperation
{
public:
    static constexpr int32_t kCode = 187;
    static constexpr int kParamCount = 2;

    explicit SCDownloadVirtualPath(norlas__CRequest* request = nullptr);

    // Parameters.
    static constexpr Param<IntField<0>> VirtualPathId{};
    static constexpr Param<TextField<1>> RelativePath{};

    // Results.
    static constexpr Result<FileField<0>> File{};
};
