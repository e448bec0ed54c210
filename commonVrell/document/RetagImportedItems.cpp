/*
 * Walks the imported items and rewrites their tags in two independent steps per item: first the
 * box's own tag, then the tagged runs of the story behind a text frame. Both send the old index
 * through the same map and register the result with the one tag utility queried at the start;
 * without it the tags still change but nothing is registered.
 */
#include "commonVrell/document/RetagImportedItems.h"

#include "commonVrell/handles/CNorlaKivraTagIterator.h"
#include "commonVrell/handles/TarvoSessionInterfaces.h"

#include "host/model/Document.h"
#include "host/text/CustomTextAttributes.h"
#include "host/text/TextStories.h"
#include "session/api/ITarvoTagUtils.h"
#include "session/api/SessionInterfaceIDs.h"

#include <algorithm>

namespace
{
int32_t MappedIndex(int32_t index, const KivraTagIndexMap* tagIndexes)
{
    if (tagIndexes == nullptr)
        return index;
    const auto found = tagIndexes->find(index);
    // With the map {3: 7}, index 3 becomes 7 and index 4 stays 4.
    return found == tagIndexes->end() ? index : found->second;
}

// The story of a text frame whose text carries a tag attribute anywhere; null otherwise.
host::UIDRef TaggedStoryOf(const KivraPageItem& item)
{
    auto* doc = dynamic_cast<host::Document*>(item.GetDatabase());
    if (doc == nullptr || !item.IsTextFrame())
        return {};
    const host::UID story = host::TextStories::GetStory(*doc, item.GetUID());
    if (story == host::kInvalidUID)
        return {};
    // A story with no tagged range yields null, so RetagStory is not run for it.
    const auto ranges = host::CustomTextAttributes::GetRanges(*doc, story);
    const bool tagged = std::any_of(ranges.begin(), ranges.end(),
                                    [](const host::CustomRange& range)
                                    { return range.attributeClass == tarvo::session::kTagAttributeClass; });
    return tagged ? host::UIDRef{doc, story} : host::UIDRef{};
}

void RetagStory(const host::UIDRef& story, int32_t objectId, uint32_t objectType,
                const KivraTagIndexMap* tagIndexes, ITarvoTagUtils* tags)
{
    CNorlaKivraTagIterator runs(VrellTextRange::WholeText(story));
    while (runs.Next())
    {
        // The old index has to be read before Retag overwrites it, and the run is registered only
        // when Retag returns true.
        const int32_t index = MappedIndex(runs.GetTagIndex(), tagIndexes);
        if (runs.Retag(objectType, objectId, index) && tags != nullptr)
            tags->RegisterTag({objectType, objectId, index}, story, runs.GetRange().start,
                              runs.GetRange().end);
    }
}
} // namespace

void RetagImportedItems(const std::vector<KivraPageItem>& items, int32_t objectId, uint32_t objectType,
                        const KivraTagIndexMap* tagIndexes)
{
    auto* tags = QuerySessionInterface<ITarvoTagUtils>(tarvo::session::kTagUtilsIID);
    for (KivraPageItem item : items)
    {
        // A box counts as tagged only when type and id are both non-zero; otherwise its own tag is
        // left alone, though its text is still looked at below.
        if (item.GetTagObjectType() != 0 && item.GetTagObjectId() != 0)
        {
            const int32_t index = MappedIndex(item.GetTagIndex(), tagIndexes);
            item.SetTagObjectType(objectType);
            item.SetTagObjectId(objectId);
            item.SetTagIndex(index);
            if (tags != nullptr)
            {
                tags->RegisterTag({objectType, objectId, index}, item.GetUIDRef(), 0, 1);
                tags->RefreshTagView(item.GetUIDRef());
            }
        }
        if (const host::UIDRef story = TaggedStoryOf(item); !story.IsNull())
            RetagStory(story, objectId, objectType, tagIndexes, tags);
    }
}
