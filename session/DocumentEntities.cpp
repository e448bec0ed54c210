/*
 * Walks a document's node tree from its root and gathers the entities its nodes refer to into one
 * set. Each id found passes through the binding, built beforehand from the document's record, so
 * the set holds entity ids, not linked ids. An entity met in several places appears once.
 */
#include "session/DocumentEntities.h"

#include "session/SessionSelectionItemsSuite.h"
#include "session/SessionTagUtils.h"
#include "session/api/SessionInterfaceIDs.h"

#include "host/text/CustomTextAttributes.h"

namespace tarvo::session
{
namespace
{
constexpr uint32_t kEntityKind = 6;

void Collect(const host::Document& document, const juce::ValueTree& node, const DocumentBinding& binding,
             std::set<int32_t>& entities)
{
    const host::UID uid = document.GetUID(node);
    // A node without a UID has nothing to look up, but its children are still visited below.
    if (uid != host::kInvalidUID)
    {
        const NorlaPageItemRecord record = SessionSelectionItemsSuite::LoadBoxRecord(document, uid);
        if (record.eiId > 0)
            entities.insert(binding.EntityOf(record.eiId));
        // The kind is checked first because a tag of another kind carries an id that must not be
        // read as an entity's.
        if (record.tagObjectType == kEntityKind && record.tagObjectId > 0)
            entities.insert(binding.EntityOf(record.tagObjectId));
        for (const host::CustomRange& range : host::CustomTextAttributes::GetRanges(document, uid))
            if (range.attributeClass == kTagAttributeClass)
                if (const auto tag = SessionTagUtils::TagFromValue(range.value);
                    tag && tag->objectType == kEntityKind && tag->objectId > 0)
                    entities.insert(binding.EntityOf(tag->objectId));
    }
    for (const juce::ValueTree& child : node)
        Collect(document, child, binding, entities);
}
} // namespace

DocumentBinding::DocumentBinding(const KivraDocRecord& record) : docId_(record.GetDocId())
{
    // The record's entries in id order: the first linked under an id keeps it.
    for (const auto& [eiId, entry] : record.GetEIs())
        if (entry.LinkedId != 0)
            entityOfLinkedId_.emplace(entry.LinkedId, eiId);
}

int32_t DocumentBinding::EntityOf(int32_t linkedId) const
{
    // If entities 4 and 9 are both linked under 70, 70 gives 4; 71, linked by none, gives 71. A
    // default-made binding has an empty map and returns each id unchanged.
    const auto found = entityOfLinkedId_.find(linkedId);
    return found == entityOfLinkedId_.end() ? linkedId : found->second;
}

std::set<int32_t> EntitiesHeldBy(const host::Document& document, const DocumentBinding& binding)
{
    std::set<int32_t> entities;
    Collect(document, document.GetRoot(), binding, entities);
    return entities;
}
} // namespace tarvo::session
