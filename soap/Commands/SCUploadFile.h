#pragma once
// Uploads one file of a check-in ahead of the check-in itself.

#include "soap/access/SoapOperation.h"

class SCUploadFile : public SoapOperation
{
public:
    static constexpr int32_t kCode = 277;
    static constexpr int kParamCount = 1;

    explicit SCUploadFile(norlas__CRequest* request = nullptr);

    // Parameters.
    static constexpr Param<FileField<0>> File{};

    static constexpr const char* kPageDocumentType = "PaginaInDesign";
    static constexpr const char* kContentFileType = "AdjuntoContenido";
    static constexpr const char* kPagePreviewType = "PrevioPDF";
};
