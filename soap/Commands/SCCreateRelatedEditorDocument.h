#pragma once
// Creates the editor document related to a layout document.

#include "soap/access/SoapOperation.h"

class SCCreateRelatedEditorDocument : public SoapOperation
{
public:
    static constexpr int32_t kCode = 283;
    static constexpr int kParamCount = 3;

    explicit SCCreateRelatedEditorDocument(norlas__CRequest* request = nullptr);

    // Parameters.
    static constexpr Param<IntField<0>> DocumentId{};
    // The first page's two dimensions.
    static constexpr Param<FloatField<1>> FirstDimension{};
    static constexpr Param<FloatField<2>> SecondDimension{};

    // Results.
    static constexpr Result<IntField<0>> EditorDocumentId{};
    static constexpr Result<IntField<1>> Item1{};
};
