/*
 * Takes a list of ids, so one operation can name several libraries; no results are declared.
 */
#pragma once
// Deletes libraries.

#include "soap/access/SoapOperation.h"

class SCDeleteLibraries : public SoapOperation
{
public:
    static constexpr int32_t kCode = 162;
    static constexpr int kParamCount = 1;

    explicit SCDeleteLibraries(norlas__CRequest* request = nullptr);

    // Parameters.
    static constexpr Param<IntListField<0>> LibraryIds{};
};
