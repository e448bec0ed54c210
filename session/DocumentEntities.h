#pragma once
// The information entities a document holds: the entity of each of its boxes, the entity of each
// box's tag and of each tag of its text. Boxes and tags carry an entity's linked id, which the
// document's record maps to the entity's own id as every reader of the plug-in maps it (an id the
// record does not link is the entity's own). A save keeps with the document the content of these
// entities and of those changed for it: its tags name their nodes.

#include "session/api/KivraDocRecord.h"

#include "host/model/Document.h"

#include <cstdint>
#include <map>
#include <set>

namespace tarvo::session
{
// What a document's record tells of its entities: the document's server id (0 for one that is
// not the server's) and the entity each linked id stands for.
class DocumentBinding
{
public:
    DocumentBinding() = default;
    explicit DocumentBinding(const KivraDocRecord& record);

    int32_t DocId() const { return docId_; }
    // The entity's id for an id a box or tag carries: the first entity, in id order, that the
    // record links under it; the id itself when none is.
    int32_t EntityOf(int32_t linkedId) const;

private:
    int32_t docId_ = 0;
    std::map<int32_t, int32_t> entityOfLinkedId_;
};

std::set<int32_t> EntitiesHeldBy(const host::Document& document, const DocumentBinding& binding);
} // namespace tarvo::session
