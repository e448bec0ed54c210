#pragma once
// Creates a styles document on the server from a local one.

#include "soap/access/SoapOperation.h"
#include "soap/records/StyleRecords.h"

class SCImportDocStyles : public SoapOperation
{
public:
    static constexpr int32_t kCode = 134;
    static constexpr int kParamCount = 3;

    explicit SCImportDocStyles(norlas__CRequest* request = nullptr);

    // Parameters.
    static constexpr Param<TextField<0>> FileName{};
    // Attached as SDDocStyle::kAttachmentType.
    static constexpr Param<FileField<1>> StylesDocument{};
    static constexpr Param<ListField<2, SDCharacterStyleInfo>> CharacterStyles{};
};
