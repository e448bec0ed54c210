// Insertion points of a server document's stories.

#include "KivraDocument.h"

#include "TarvoInsPointIterator.h"
#include "VrellDocumentUtils.h"

#include <set>

void KivraDocument::RenumberInsPoints(const host::UIDRef& document, const std::map<int32_t, int32_t>& newIds)
{
    const KivraDocument doc(document.database, document.uid);
    std::vector<KivraPageItem> items;
    doc.GetPageItems(items, true, false, true, false);
    // A story threaded through several frames is walked once: a second walk would renumber the
    // points already renumbered when a new id is also an old one.
    std::set<host::UID> walked;
    for (const KivraPageItem& item : items)
    {
        if (!item.IsTextFrame())
            continue;
        const host::UIDRef story = GetStoryOfFrame(item.GetUIDRef());
        if (story.IsNull() || !walked.insert(story.uid).second)
            continue;
        TarvoInsPointIterator points(VrellTextRange::WholeText(story));
        while (points.Next(false))
            if (const auto found = newIds.find(points.GetEIId()); found != newIds.end())
                points.SetEIId(found->second);
    }
}
