#include "commonVrell/handles/IDHyperlink.h"

#include "host/text/Hyperlinks.h"

namespace
{
const host::Document* AsDocument(host::Database* database)
{
    return dynamic_cast<const host::Document*>(database);
}
} // namespace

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
        const int itsKey = destination->HasKey() ? destination->GetKey() : 0;
        const int itsPosition = destination->HasTarget() ? destination->GetTargetPosition() : 0;
        if (itsKey == key && itsPosition == position)
            return destination;
    }
    return {};
}
