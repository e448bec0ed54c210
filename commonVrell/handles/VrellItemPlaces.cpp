/*
 * Answers the three questions from the host's model, each by way of DocumentOf, which gives no
 * document for a handle whose item is gone. The page name builds on the page lookup. The anchoring
 * frame is found by climbing the parents until one is anchored in a story.
 */
#include "commonVrell/handles/VrellItemPlaces.h"

#include "host/model/Document.h"
#include "host/model/Pages.h"
#include "host/text/Composer.h"
#include "host/text/TextStories.h"

namespace
{
const host::Document* DocumentOf(const VrellPageItem& item)
{
    const auto* doc = dynamic_cast<const host::Document*>(item.GetDatabase());
    return doc != nullptr && doc->Contains(item.GetUID()) ? doc : nullptr;
}
} // namespace

host::UID GetPageUIDAtCenter(const VrellPageItem& item)
{
    const host::Document* doc = DocumentOf(item);
    if (doc == nullptr)
        return host::kInvalidUID;
    const host::UID spread = host::Pages::GetSpreadOf(*doc, item.GetUID());
    return spread == host::kInvalidUID
               ? host::kInvalidUID
               : host::Pages::GetPageAt(*doc, spread, doc->GetBounds(item.GetUID()).getCentre());
}

std::wstring GetPageNameAtCenter(const VrellPageItem& item)
{
    const host::UID page = GetPageUIDAtCenter(item);
    // DocumentOf needs no null check here: a valid page UID can only have come from a live
    // document.
    return page != host::kInvalidUID ? host::Pages::GetPageString(*DocumentOf(item), page, true)
                                     : std::wstring();
}

bool GetAnchoringFrame(const VrellPageItem& item, VrellPageItem* frame)
{
    const host::Document* doc = DocumentOf(item);
    if (doc == nullptr)
        return false;
    // Starts at the item itself, so its own anchor wins over an ancestor's. The nearest anchored
    // ancestor decides: if its position lies in no composed frame, the answer is false and the
    // climb does not go on.
    for (host::UID at = item.GetUID(); at != host::kInvalidUID && at != host::Database::kRootUID;
         at = doc->GetParent(at))
    {
        const host::UID story = host::TextStories::GetAnchorStory(*doc, at);
        if (story == host::kInvalidUID)
            continue;
        const host::UID anchoring =
            host::Composer::FrameOfPosition(*doc, story, host::TextStories::GetAnchorPosition(*doc, at));
        if (anchoring == host::kInvalidUID)
            return false;
        if (frame != nullptr)
            *frame = VrellPageItem(item.GetDatabase(), anchoring);
        return true;
    }
    return false;
}
