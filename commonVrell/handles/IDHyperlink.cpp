/*
 * Reads a document's hyperlinks and destinations from the host and wraps them in shared objects,
 * filtered by kind or by story. DocumentHyperlinkList supplies the UIDs, the array constructors
 * and the story functions turn them into wrappers, and each hyperlink resolves its source and
 * destination when first asked. HyperlinkEventIndex then sorts the source ends of one story by
 * text index, so that a writer going through the text can ask what starts or ends at each place.
 * Without a document the lists come out empty and the getters return neutral values.
 */
#include "commonVrell/handles/IDHyperlink.h"

#include "common/TextConversions.h"
#include "host/text/Hyperlinks.h"

#include <algorithm>
#include <tuple>

namespace
{
const host::Document* AsDocument(host::Database* database)
{
    return dynamic_cast<const host::Document*>(database);
}
} // namespace

// The list accepts the root UID only; with another UID, or a database that is not a document, it
// holds null and both getters return nothing.
DocumentHyperlinkList::DocumentHyperlinkList(host::Database* database, host::UID root)
    : database_(AsDocument(database) != nullptr && root == host::Database::kRootUID ? database : nullptr)
{
}

std::vector<host::UID> DocumentHyperlinkList::GetHyperlinks() const
{
    const auto* doc = AsDocument(database_);
    return doc == nullptr ? std::vector<host::UID>{} : host::Hyperlinks::GetHyperlinks(*doc);
}

std::vector<host::UID> DocumentHyperlinkList::GetDestinations() const
{
    const auto* doc = AsDocument(database_);
    return doc == nullptr ? std::vector<host::UID>{} : host::Hyperlinks::GetDestinations(*doc);
}

IDHyperlink::IDHyperlink(host::Database* database, host::UID uid) : database_(database), uid_(uid) {}

std::wstring IDHyperlink::GetName() const
{
    const auto* doc = AsDocument(database_);
    return doc == nullptr ? std::wstring() : host::Hyperlinks::GetName(*doc, uid_);
}

int IDHyperlink::GetKind() const
{
    const auto* doc = AsDocument(database_);
    return doc == nullptr ? 0 : static_cast<int>(host::Hyperlinks::GetKind(*doc, uid_));
}

host::UID IDHyperlink::GetDestinationUID() const
{
    const auto* doc = AsDocument(database_);
    return doc == nullptr ? host::kInvalidUID : host::Hyperlinks::GetDestination(*doc, uid_);
}

// The wrapper is made once and kept, so later changes to the source's range in the document do not
// show here. It is never null: without a document it wraps an invalid UID and reports no story.
const std::shared_ptr<IDHyperlinkSource>& IDHyperlink::GetSource()
{
    if (!source_)
    {
        const auto* doc = AsDocument(database_);
        source_ = std::make_shared<IDHyperlinkSource>(
            database_, doc == nullptr ? host::kInvalidUID : host::Hyperlinks::GetSource(*doc, uid_));
    }
    return source_;
}

const std::shared_ptr<IDHyperlinkDestination>& IDHyperlink::GetDestination()
{
    if (!destination_)
    {
        destination_ = std::make_shared<IDHyperlinkDestination>(database_, GetDestinationUID());
        // Lends the hyperlink's name to the destination, so GetName on this wrapper gives the
        // hyperlink's name rather than the destination's own.
        destination_->SetNameUID(uid_);
    }
    return destination_;
}

ArrayPtrIDHyperlink::ArrayPtrIDHyperlink(const DocumentHyperlinkList& list, int kind)
{
    for (host::UID uid : list.GetHyperlinks())
    {
        auto hyperlink = std::make_shared<IDHyperlink>(list.GetDatabase(), uid);
        if (hyperlink->GetKind() == kind)
            push_back(std::move(hyperlink));
    }
}

ArrayPtrIDHyperlinkDestination::ArrayPtrIDHyperlinkDestination(const DocumentHyperlinkList& list, int kind)
{
    const auto* doc = AsDocument(list.GetDatabase());
    if (doc == nullptr)
        return;
    for (host::UID uid : list.GetDestinations())
    {
        if (static_cast<int>(host::Hyperlinks::GetKind(*doc, uid)) != kind)
            continue;
        auto destination = std::make_shared<IDHyperlinkDestination>(list.GetDatabase(), uid);
        // The first hyperlink in document order that leads here gives the name. A destination
        // without one is still listed, under its own name.
        for (host::UID hyperlink : list.GetHyperlinks())
            if (host::Hyperlinks::GetDestination(*doc, hyperlink) == uid)
            {
                destination->SetNameUID(hyperlink);
                break;
            }
        push_back(std::move(destination));
    }
}

std::shared_ptr<IDHyperlinkDestination> ArrayPtrIDHyperlinkDestination::Find(int key, int position) const
{
    for (const auto& destination : *this)
    {
        if (!destination->IsPlain())
            continue;
        // A missing key or target counts as 0, so an anchor with neither is found by Find(0, 0),
        // just like one whose key and position really are 0.
        const int itsKey = destination->HasKey() ? destination->GetKey() : 0;
        const int itsPosition = destination->HasTarget() ? destination->GetTargetPosition() : 0;
        if (itsKey == key && itsPosition == position)
            return destination;
    }
    return {};
}

host::UID IDHyperlink::GetSourceStory()
{
    return GetSource()->GetStory();
}

std::wstring IDHyperlink::GetDestinationName()
{
    // The destination's own name, not the one the hyperlink lends its destination wrapper.
    return IDHyperlinkDestination(database_, GetDestinationUID()).GetName();
}

// The info text comes back whatever the destination's kind, so ask IsURL first when only a URL
// will do.
std::wstring IDHyperlink::GetDestinationURL()
{
    return GetDestination()->GetInfoText();
}

bool IDHyperlink::IsURL()
{
    return GetDestination()->IsKind2();
}

bool IDHyperlink::IsShared() const
{
    const auto* doc = AsDocument(database_);
    return doc != nullptr && host::Hyperlinks::IsShared(*doc, uid_);
}

int32_t IDHyperlink::GetDocumentId(int32_t holderDocId) const
{
    return IsShared() ? DocumentIdFromSharedName(GetName()) : holderDocId;
}

int32_t IDHyperlink::DocumentIdFromSharedName(const std::wstring& name)
{
    const std::size_t id = name.find(L"-ID");
    // Needs at least two characters after "-ID". The subtraction cannot wrap, because a match of
    // three characters ends within the name.
    if (id == std::wstring::npos || name.size() - (id + 3) < 2)
        return 0;
    // The search starts behind "-ID", so a "-V" earlier in the name is passed over.
    const std::size_t version = name.find(L"-V", id + 3);
    if (version == std::wstring::npos)
        return 0;
    // A name is the user's text: one that carries no number names no document, and never
    // stops the content being written.
    try
    {
        // In "A-ID42-V3" id is 1 and version is 6, so two characters are taken from index 4,
        // giving 42.
        return static_cast<int32_t>(WideToInt(name.substr(id + 3, version - id - 3), "C"));
    }
    catch (const std::exception&)
    {
        return 0;
    }
}

// Asking for the story resolves each hyperlink's source, so the returned ones already hold their
// source wrapper. Item sources have no story and match only when kInvalidUID is passed.
std::shared_ptr<ArrayPtrIDHyperlink> HyperlinksOfStory(host::Database* database, host::UID story)
{
    auto list = std::make_shared<ArrayPtrIDHyperlink>();
    const DocumentHyperlinkList table(database, host::Database::kRootUID);
    for (host::UID uid : table.GetHyperlinks())
    {
        auto hyperlink = std::make_shared<IDHyperlink>(database, uid);
        if (hyperlink->GetSourceStory() == story)
            list->push_back(std::move(hyperlink));
    }
    return list;
}

std::shared_ptr<ArrayPtrIDHyperlinkDestination> AnchorsOfStory(host::Database* database, host::UID story)
{
    auto list = std::make_shared<ArrayPtrIDHyperlinkDestination>();
    const auto* doc = AsDocument(database);
    if (doc == nullptr)
        return list;
    const DocumentHyperlinkList table(database, host::Database::kRootUID);
    // Read once before the loop, since every anchor of the story is compared with the same
    // entries.
    const std::vector<host::UID> entries = host::Hyperlinks::GetNamedEntries(*doc);
    for (host::UID uid : table.GetDestinations())
    {
        auto destination = std::make_shared<IDHyperlinkDestination>(database, uid);
        // The kind is tested as well as the story because other destinations report kInvalidUID as
        // their story.
        if (!destination->IsPlain() || destination->GetAnchorStory() != story)
            continue;
        // The first entry pointing at the anchor names it; without one the anchor keeps its own
        // name.
        for (host::UID entry : entries)
            if (host::Hyperlinks::GetEntryDestination(*doc, entry) == uid)
            {
                destination->SetNameUID(entry);
                break;
            }
        list->push_back(std::move(destination));
    }
    return list;
}

std::shared_ptr<IDHyperlinkDestination> FindAnchorAt(const ArrayPtrIDHyperlinkDestination& list,
                                                     host::UID story, int index)
{
    for (const auto& destination : list)
        if (destination->IsPlain() && destination->GetAnchorStory() == story &&
            destination->GetAnchorPosition() == index)
            return destination;
    return {};
}

HyperlinkEventIndex::HyperlinkEventIndex(const ArrayPtrIDHyperlink& list, host::UID story)
{
    // At one index the ends of non-empty sources come first, then the starts with the ends of
    // empty sources, each group in list order.
    struct Entry
    {
        int index;
        int group;
        // Doubles as the event's place in events, so the two vectors must grow in step.
        std::size_t order;
    };
    std::vector<Entry> entries;
    entries.reserve(2 * list.size());
    std::vector<IDHyperlinkEvent> events;
    events.reserve(2 * list.size());
    // The ordinal also counts hyperlinks of other stories that are skipped below, so it stays a
    // valid index into the caller's list.
    for (std::size_t ordinal = 0; ordinal < list.size(); ++ordinal)
    {
        const auto& hyperlink = list[ordinal];
        const auto& source = hyperlink->GetSource();
        if (source->GetStory() != story)
            continue;
        const int start = source->GetRangeStart(), end = source->GetRangeEnd();
        entries.push_back({start, 1, entries.size()});
        events.push_back({hyperlink, true, ordinal});
        // With sources 0 to 5, 5 to 9 and an empty one at 5, index 5 gives the first one's end,
        // the second one's start, then the empty one's start and end. Putting the empty one's end
        // in group 0 would close it before it opened.
        entries.push_back({end, start == end ? 1 : 0, entries.size()});
        events.push_back({hyperlink, false, ordinal});
    }
    // No two entries share an order, so the result is fully determined although std::sort is not
    // stable.
    std::sort(entries.begin(), entries.end(),
              [](const Entry& a, const Entry& b)
              { return std::tie(a.index, a.group, a.order) < std::tie(b.index, b.group, b.order); });
    events_.reserve(entries.size());
    indexes_.reserve(entries.size());
    for (const Entry& entry : entries)
    {
        // Each order value occurs once, so every event is moved from exactly once.
        events_.push_back(std::move(events[entry.order]));
        indexes_.push_back(entry.index);
    }
}

// The span points into events_ and must not outlive this object. The call moves the cursor
// although it is const, so threads must not share one index without a lock.
std::span<const IDHyperlinkEvent> HyperlinkEventIndex::At(int index) const
{
    // Only a step back to or before an event already passed needs the binary search. Asking the
    // same index twice does not, because the cursor stays at its first event.
    if (cursor_ > 0 && indexes_[cursor_ - 1] >= index)
        cursor_ = static_cast<std::size_t>(std::lower_bound(indexes_.begin(), indexes_.end(), index) -
                                           indexes_.begin());
    // With indexes 0, 5, 5, 5, 5, 9, asking 5 stops the cursor at slot 1, and last then runs to 5,
    // giving four events. Asking 3 also stops at slot 1 but gives an empty span.
    while (cursor_ < indexes_.size() && indexes_[cursor_] < index)
        ++cursor_;
    std::size_t last = cursor_;
    while (last < indexes_.size() && indexes_[last] == index)
        ++last;
    return {events_.data() + cursor_, last - cursor_};
}
