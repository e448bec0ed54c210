#include "commonVrell/handles/IDHyperlinkSource.h"

#include "host/text/Hyperlinks.h"

IDHyperlinkSource::IDHyperlinkSource(host::Database* database, host::UID uid) : uid_(uid), database_(database)
{
    const auto* doc = dynamic_cast<const host::Document*>(database);
    if (doc == nullptr || !host::Hyperlinks::IsSource(*doc, uid))
        return;
    source_ = uid;
    item_ = host::Hyperlinks::GetSourceItem(*doc, uid);
    story_ = host::Hyperlinks::GetSourceStory(*doc, uid);
    if (const auto range = host::Hyperlinks::GetSourceRange(*doc, uid))
    {
        rangeStart_ = range->first;
        rangeEnd_ = range->second;
    }
}
