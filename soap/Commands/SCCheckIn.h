/*
 * Maps the check-in request and its answer to typed positions: a Param constant ties a place in
 * the parameter array to a field type, and a Result constant does the same for the answer. The two
 * are numbered separately, so Revision and CheckedIn can both sit at 0.
 */
#pragma once
// Checks a document in with its entities, page previews, synchronised pages, content files
// and binary relations.

#include "soap/access/SoapOperation.h"
#include "soap/records/AssetRecords.h"
#include "soap/records/DocumentRecords.h"
#include "soap/records/SyncRecords.h"

class SCCheckIn : public SoapOperationOf<SCCheckIn>
{
public:
    static constexpr int32_t kCode = 50;
    // Counts positions 0 to 18, not the constants below: 2 to 9 and 14 have no constant but still
    // take up a place.
    static constexpr int kParamCount = 19;

    using SoapOperationOf::SoapOperationOf;

    // Parameters.
    static constexpr Param<BoolField<0>> Revision{};
    static constexpr Param<RecordField<1, SDInfoDoc>> Document{};
    static constexpr Param<ListField<10, SDInfoEI>> Entities{};
    static constexpr Param<IntField<11>> Item11{};
    static constexpr Param<ListField<12, SDPagePreviewInfo>> PagePreviews{};
    static constexpr Param<ListField<13, SDInfoSyncDocPages>> SyncedPages{};
    static constexpr Param<IntField<15>> CheckInValue{};
    static constexpr Param<ListField<16, SDContentFile>> ContentFiles{};
    // Attached as kEditorDocumentType.
    static constexpr Param<FileField<17>> EditorDocument{};
    static constexpr Param<ListField<18, SDBinaryRelationInfo>> BinaryRelations{};

    // Results.
    static constexpr Result<RecordField<0, SDInfoDoc>> CheckedIn{};

    static constexpr const char* kEditorDocumentType = "EIEditorDoc";
};
