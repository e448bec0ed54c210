/*
 * Names the file by document id and version number together, and answers it as a file field with a
 * text beside it.
 */
#pragma once
// Downloads one version of a document.

#include "soap/access/SoapOperation.h"

class SCDownloadDocVersion : public SoapOperation
{
public:
    static constexpr int32_t kCode = 109;
    static constexpr int kParamCount = 3;

    explicit SCDownloadDocVersion(norlas__CRequest* request = nullptr);

    // Parameters.
    static constexpr Param<IntField<0>> DocumentId{};
    static constexpr Param<IntField<1>> Version{};
    static constexpr Param<BoolField<2>> Item2{};

    // Results.
    static constexpr Result<FileField<0>> File{};
    // Answer position 1 has no constant. This 2 is unrelated to parameter Item2, as answers are
    // numbered apart.
    static constexpr Result<TextField<2>> Item2Text{};
};
