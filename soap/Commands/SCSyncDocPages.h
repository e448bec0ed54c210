#pragma once
// Synchronises a document's pages with the server before a check-in.

#include "soap/access/SoapOperation.h"
#include "soap/records/DocumentRecords.h"
#include "soap/records/SyncRecords.h"

class SCSyncDocPages : public SoapOperationOf<SCSyncDocPages>
{
public:
    static constexpr int32_t kCode = 53;
    static constexpr int kParamCount = 7;

    using SoapOperationOf::SoapOperationOf;

    // Parameters.
    static constexpr Param<IntField<0>> DocumentId{};
    static constexpr Param<IntField<1>> DocumentVersion{};
    // One per page, in page order.
    static constexpr Param<ListField<2, SDInfoSyncDocPages>> Pages{};
    static constexpr Param<IntField<3>> SessionValue{};
    static constexpr Param<IntListField<4>> EntityIds{};
    static constexpr Param<IntField<5>> CheckInValue{};
    static constexpr Param<ListField<6, SDInfoStage>> EntityStages{};

    // Results.
    static constexpr Result<ListField<0, SDInfoSyncDocPages>> SyncedPages{};
    // A newer server version to merge, when present.
    static constexpr Result<RecordField<1, SDInfoDoc>> NewerVersion{};
    static constexpr Result<BoolField<2>> AllPages{};
    static constexpr Result<IntField<3>> EditorDocumentId{};
};
