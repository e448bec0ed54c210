/*
 * Indexes the tagged text runs and page items of a layout document by EI id and node id. The
 * constructor does the whole walk: for each story its runs and then the items held in its text,
 * and after all stories the items on the spreads. Everything goes through Add, which keeps the
 * first entry of a key, so this order decides which place Find returns.
 */
#include "commonVrell/ContentManager/TarvoContentMap.h"

#include "commonVrell/document/KivraPageItem.h"
#include "commonVrell/handles/CNorlaKivraTagIterator.h"

#include "host/model/Document.h"
#include "host/text/TextStories.h"

TarvoContentMap::TarvoContentMap(host::Database* database, host::UID document)
    : database_(database), document_(document)
{
    auto* doc = dynamic_cast<host::Document*>(database);
    if (doc == nullptr)
        return;
    for (host::UID story : host::TextStories::GetStories(*doc))
    {
        // A node split into several runs keeps the first one returned: with [0, 5) before [9, 12),
        // Find gives [0, 5).
        CNorlaKivraTagIterator runs(VrellTextRange::WholeText({doc, story}));
        while (runs.Next())
            Add(std::make_unique<Entry>(Entry{runs.GetTagObjectId(),
                                              runs.GetTagIndex(),
                                              kTextRun,
                                              {doc, story},
                                              runs.GetRange().start,
                                              runs.GetRange().end}));
        const int length = host::TextStories::GetLength(*doc, story);
        for (host::UID owned : host::TextStories::GetOwnedItems(*doc, story, 0, length))
        {
            const host::ObjectType type = doc->GetType(owned);
            if (type != host::ObjectType::Frame && type != host::ObjectType::Group)
                continue;
            // The owned item is tested by itself here because AddTaggedItems looks only at what
            // lies below its argument.
            AddTaggedItem(owned);
            AddTaggedItems(owned);
        }
    }
    for (host::UID spread : doc->GetSpreads())
        AddTaggedItems(spread);
}

const TarvoContentMap::Entry* TarvoContentMap::Find(int32_t eiId, int32_t nodeId) const
{
    const auto found = entries_.find({eiId, nodeId});
    return found == entries_.end() ? nullptr : found->second.get();
}

void TarvoContentMap::AddTaggedItems(host::UID node)
{
    const auto* doc = dynamic_cast<const host::Document*>(database_);
    if (doc == nullptr)
        return;
    for (host::UID child : doc->GetChildren(node))
    {
        const host::ObjectType type = doc->GetType(child);
        if (type != host::ObjectType::Frame && type != host::ObjectType::Group)
            continue;
        AddTaggedItem(child);
        AddTaggedItems(child);
    }
}

void TarvoContentMap::AddTaggedItem(host::UID item)
{
    const KivraPageItem box(database_, item);
    // All three tag values must be set; one zero leaves the item out, though its children are
    // still visited.
    if (box.GetTagObjectType() != 0 && box.GetTagObjectId() != 0 && box.GetTagIndex() != 0)
        Add(std::make_unique<Entry>(
            Entry{box.GetTagObjectId(), box.GetTagIndex(), kPageItem, {database_, item}}));
}

void TarvoContentMap::Add(std::unique_ptr<Entry> entry)
{
    // The key is copied out before the entry is moved into the map.
    const std::pair<int32_t, int32_t> key{entry->first, entry->second};
    entries_.try_emplace(key, std::move(entry));
}
