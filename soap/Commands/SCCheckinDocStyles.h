#pragma once
// Checks a styles document in, or undoes its check-out.

#include "soap/access/SoapOperation.h"
#include "soap/records/StyleRecords.h"

class SCCheckinDocStyles : public SoapOperation
{
public:
    static constexpr int32_t kCode = 137;
    static constexpr int kParamCount = 4;

    explicit SCCheckinDocStyles(norlas__CRequest* request = nullptr);

    // Parameters.
    static constexpr Param<ListField<0, SDDocStyle>> StylesDocuments{};
    // True: undo the check-out without sending the file.
    static constexpr Param<BoolField<1>> UndoCheckOut{};
    static constexpr Param<BoolField<2>> Item2{};
    static constexpr Param<ListField<3, SDCharacterStyleInfo>> CharacterStyles{};
};
