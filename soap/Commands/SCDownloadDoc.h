#pragma once
// Downloads one document file; it arrives as an attachment in the transfer context's folder.

#include "soap/access/SoapOperation.h"

class SCDownloadDoc : public SoapOperation
{
public:
    static constexpr int32_t kCode = 49;
    static constexpr int kParamCount = 4;

    explicit SCDownloadDoc(norlas__CRequest* request = nullptr);

    // Parameters.
    // The file reference of the document's SDInfoDoc.
    static constexpr Param<TextField<0>> FileReference{};
    // 1 layout document, 9 styles document.
    static constexpr Param<IntField<1>> DocumentKind{};
    static constexpr Param<IntField<3>> SessionValue{};
};
