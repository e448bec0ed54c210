/*
 * Names the object by its id and kind together, with a text as third parameter, and answers a file
 * and a text. Parameters and results are each numbered from 0.
 */
#pragma once
// Downloads the preview of an object.

#include "soap/access/SoapOperation.h"

class SCDownloadPreview : public SoapOperation
{
public:
    static constexpr int32_t kCode = 213;
    static constexpr int kParamCount = 3;

    explicit SCDownloadPreview(norlas__CRequest* request = nullptr);

    // Parameters.
    static constexpr Param<IntField<0>> ObjectId{};
    static constexpr Param<IntField<1>> ObjectKind{};
    static constexpr Param<TextField<2>> Item2{};

    // Results.
    static constexpr Result<FileField<0>> File{};
    static constexpr Result<TextField<1>> Item1{};
};
