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

void Collect(const host::Document& document, const juce::ValueTree& node, std::set<int32_t>& entities)
{
    const host::UID uid = document.GetUID(node);
    if (uid != host::kInvalidUID)
    {
        const NorlaPageItemRecord record = SessionSelectionItemsSuite::LoadBoxRecord(document, uid);
        if (record.eiId > 0)
            entities.insert(record.eiId);
        if (record.tagObjectType == kEntityKind && record.tagObjectId > 0)
            entities.insert(record.tagObjectId);
        for (const host::CustomRange& range : host::CustomTextAttributes::GetRanges(document, uid))
            if (range.attributeClass == kTagAttributeClass)
                if (const auto tag = SessionTagUtils::TagFromValue(range.value);
                    tag && tag->objectType == kEntityKind && tag->objectId > 0)
                    entities.insert(tag->objectId);
    }
    for (const juce::ValueTree& child : node)
        Collect(document, child, entities);
}
} // namespace

std::set<int32_t> EntitiesHeldBy(const host::Document& document)
{
    std::set<int32_t> entities;
    Collect(document, document.GetRoot(), entities);
    return entities;
}
} // namespace tarvo::session
