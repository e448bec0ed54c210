#include "commonVrell/handles/IDHyperlinkSource.h"

#include "host/text/Hyperlinks.h"

IDHyperlinkSource::IDHyperlinkSource(host::Database* database, host::UID uid) : uid_(uid), database_(database)
{
    const auto* doc = dynamic_cast<const host::Document*>(database);
    if (doc == nullptr)
        return;
    // A text source has a range and a story, an item source its item.
    if (const auto range = host::Hyperlinks::GetSourceRange(*doc, uid))
    {
        source_ = uid;
        story_ = host::Hyperlinks::GetSourceStory(*doc, uid);
        rangeStart_ = range->first;
        rangeEnd_ = range->second;
        return;
    }
    if (!host::Hyperlinks::IsSource(*doc, uid))
        return;
    source_ = uid;
    item_ = host::Hyperlinks::GetSourceItem(*doc, uid);
}
