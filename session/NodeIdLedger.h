#pragma once
// The node ids given for each entity by every session on one content folder, kept in its
// "nodeids.txt" ("<entity> <last id given>" a line): an id is drawn above the largest any of them
// gave, so two programs editing one entity never give an id twice. Where the folder cannot be
// written (nor locked) the ledger is still read and an id drawn above what it holds, unrecorded
// (logged). Without a folder an id is drawn above the record's last alone; so too while the ledger
// cannot be read (or is larger than ContentFolder::kLargestList), which is left alone. A line
// that is not one of its own stays in it as it stands (logged). Past the largest id none is drawn.

#include "session/ContentEditNotice.h"
#include "session/ContentFolder.h"
#include "session/api/ContentRecord.h"

#include <filesystem>
#include <memory>

namespace tarvo::session
{
class NodeIdLedger
{
public:
    explicit NodeIdLedger(std::filesystem::path folder) : folder_(std::move(folder)) {}

    // The entity's next node id: above `last` and every id given for it before; 0 when that would
    // pass the largest.
    int32_t Draw(int32_t eiId, int32_t last) const;

private:
    ContentFolder folder_;
};

// A content record of the session: the ids of its new nodes are drawn from the ledger, and an
// entity's record that its holders mark modified tells the session of the edit.
class SessionContentRecord final : public ContentRecord
{
public:
    SessionContentRecord(int32_t objectKind, int32_t objectId, xercesc::DOMDocument* document,
                         std::shared_ptr<const NodeIdLedger> ledger)
        : ContentRecord(objectKind, objectId, document), ledger_(std::move(ledger))
    {
    }

    int32_t ReserveNodeId() override
    {
        if (ledger_ == nullptr || GetObjectKind() != 6)
            return ContentRecord::ReserveNodeId();
        return ledger_->Draw(GetObjectId(), GetLastNodeId());
    }

    void SetModified(bool modified) override
    {
        ContentRecord::SetModified(modified);
        if (modified && edits_ != nullptr && GetObjectKind() == 6)
            edits_->Tell(GetObjectId());
    }
    // From now on the edits marked are told; the session's own marks before are not edits.
    void TellEdits(std::shared_ptr<const ContentEditNotice> edits) { edits_ = std::move(edits); }

private:
    std::shared_ptr<const NodeIdLedger> ledger_;
    std::shared_ptr<const ContentEditNotice> edits_;
};
} // namespace tarvo::session
