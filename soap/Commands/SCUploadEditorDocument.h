#pragma once
// Uploads the editor package of a related editor document.

#include "soap/access/SoapOperation.h"

class SCUploadEditorDocument : public SoapOperation
{
public:
    static constexpr int32_t kCode = 284;
    static constexpr int kParamCount = 3;

    explicit SCUploadEditorDocument(norlas__CRequest* request = nullptr);

    // Parameters.
    // Results 0 and 1 of SCCreateRelatedEditorDocument.
    static constexpr Param<IntField<0>> EditorDocumentId{};
    static constexpr Param<IntField<1>> Item1{};
    // Attached as kEditorPackageType.
    static constexpr Param<FileField<2>> EditorPackage{};

    static constexpr const char* kEditorPackageType = "EIEditorDoc";
};
