/*
 * Wraps one hyperlink destination and answers questions about its name, kind, key and anchor. The
 * constructor checks the UID and records whether there is a key and a target, while the name, info
 * text, kind, key value and anchor are read from the host at each call. A UID that is not a
 * destination leaves destination_ invalid, and the getters then give empty, false or zero results.
 */
#include "commonVrell/handles/IDHyperlinkDestination.h"

#include "host/text/Hyperlinks.h"

namespace
{
const host::Document* AsDocument(host::Database* database)
{
    return dynamic_cast<const host::Document*>(database);
}
} // namespace

IDHyperlinkDestination::IDHyperlinkDestination(host::Database* database, host::UID uid)
    : uid_(uid), database_(database)
{
    const auto* doc = AsDocument(database);
    // uid_ still holds what was asked for, so GetUID can return a UID while HasDestination is
    // false.
    if (doc == nullptr || !host::Hyperlinks::IsDestination(*doc, uid))
        return;
    destination_ = uid;
    const auto key = host::Hyperlinks::GetKey(*doc, uid);
    hasKey_ = key.has_value();
    // The target is recorded only for a destination with a key; without one HasTarget stays false
    // and GetTargetPosition stays 0.
    if (!hasKey_)
        return;
    if (const auto target = host::Hyperlinks::GetTarget(*doc, uid))
    {
        hasTarget_ = true;
        targetPosition_ = target->position;
    }
}

std::wstring IDHyperlinkDestination::GetName() const
{
    const auto* doc = AsDocument(database_);
    if (!HasDestination() || doc == nullptr)
        return {};
    // A hyperlink is taken as the name giver as it is, a named entry only while it still points at
    // this destination. Otherwise the destination's own name is used.
    if (nameUID_ != host::kInvalidUID &&
        (host::Hyperlinks::IsHyperlink(*doc, nameUID_) ||
         host::Hyperlinks::GetEntryDestination(*doc, nameUID_) == destination_))
        return host::Hyperlinks::GetName(*doc, nameUID_);
    return host::Hyperlinks::GetName(*doc, destination_);
}

std::wstring IDHyperlinkDestination::GetInfoText() const
{
    const auto* doc = AsDocument(database_);
    return HasDestination() && doc != nullptr ? host::Hyperlinks::GetInfoText(*doc, destination_)
                                              : std::wstring();
}

bool IDHyperlinkDestination::IsPlain() const
{
    const auto* doc = AsDocument(database_);
    return HasDestination() && doc != nullptr &&
           host::Hyperlinks::GetKind(*doc, destination_) == host::DestinationKind::TextAnchor;
}

bool IDHyperlinkDestination::IsKind2() const
{
    const auto* doc = AsDocument(database_);
    return HasDestination() && doc != nullptr &&
           host::Hyperlinks::GetKind(*doc, destination_) == host::DestinationKind::URL;
}

int IDHyperlinkDestination::GetKey() const
{
    const auto* doc = AsDocument(database_);
    if (!hasKey_ || doc == nullptr)
        return 0;
    // The key is read afresh and may be gone since construction, hence the fallback to 0. HasKey
    // tells a real 0 from none.
    return host::Hyperlinks::GetKey(*doc, destination_).value_or(0);
}

host::UID IDHyperlinkDestination::GetAnchorStory() const
{
    const auto* doc = AsDocument(database_);
    // IsPlain is false without a document, so doc is not null below.
    if (!IsPlain())
        return host::kInvalidUID;
    const auto target = host::Hyperlinks::GetTarget(*doc, destination_);
    return target ? target->story : host::kInvalidUID;
}

int IDHyperlinkDestination::GetAnchorPosition() const
{
    const auto* doc = AsDocument(database_);
    if (!IsPlain())
        return 0;
    const auto target = host::Hyperlinks::GetTarget(*doc, destination_);
    // An anchor without a target also gives 0; GetAnchorStory tells it from one at the start of a
    // story.
    return target ? target->position : 0;
}
