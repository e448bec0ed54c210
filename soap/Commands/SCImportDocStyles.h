#pragma once
// Creates a styles document on the server from a local one.

#include "soap/access/SoapOperation.h"
#include "soap/records/StyleRecords.h"

class SCImportDocStyles : public SoapOperationOf<SCImportDocStyles>
{
public:
    static constexpr int32_t kCode = 134;
    static constexpr int kParamCount = 3;

    using SoapOperationOf::SoapOperationOf;

    // Parameters.
    static constexpr Param<TextField<0>> FileName{};
    // Attached as SDDocStyle::kAttachmentType.
    static constexpr Param<FileField<1>> StylesDocument{};
    static constexpr Param<ListField<2, SDCharacterStyleInfo>> CharacterStyles{};
};
