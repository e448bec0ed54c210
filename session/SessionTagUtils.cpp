/*
 * Keeps tags and insertion points as custom text attributes of a story, each under its own
 * attribute class. ApplyTag packs a tag and its name into one list value, and QueryTag and
 * QueryTagName unpack it again at a character index. TextDocument guards these reads and writes,
 * so a wrong reference or index gives an empty result or false. Registrations, removals, refreshes
 * and link changes do not touch the text; they are only recorded in order.
 */
#include "session/SessionTagUtils.h"

#include "session/api/SessionInterfaceIDs.h"

#include "host/model/Document.h"
#include "host/text/CustomTextAttributes.h"
#include "host/text/TextStories.h"

#include <algorithm>

namespace tarvo::session
{
namespace
{
// Holds a copy of the id and no link to the text, so it stays valid after the text changes, and
// NewInsPointAttribute can make one that is not applied anywhere.
class InsPointAttribute : public TarvoInsPointAttribute
{
public:
    explicit InsPointAttribute(int32_t eiId) : eiId_(eiId) {}
    int32_t GetEIId() const override { return eiId_; }
    host::AttributeValue GetValue() const override { return host::AttributeValue::Int32(eiId_); }

private:
    int32_t eiId_;
};

// The text of the reference when the index lies in it.
const host::Document* TextDocument(const host::UIDRef& text, int index)
{
    // The cast gives null for a null database as well as for one that is not a document, so both
    // end in the same check.
    const auto* doc = dynamic_cast<const host::Document*>(text.database);
    if (doc == nullptr || !doc->Contains(text.uid) || doc->GetType(text.uid) != host::ObjectType::Story)
        return nullptr;
    // The index must name an existing character, 0 to length - 1; an empty story has none.
    return index >= 0 && index < host::TextStories::GetLength(*doc, text.uid) ? doc : nullptr;
}

std::optional<host::AttributeValue> ValueAt(const host::UIDRef& text, int index, uint32_t attributeClass)
{
    const host::Document* doc = TextDocument(text, index);
    if (doc == nullptr)
        return std::nullopt;
    for (const host::CustomRange& range : host::CustomTextAttributes::GetAt(*doc, text.uid, index))
        if (range.attributeClass == attributeClass)
            return range.value;
    return std::nullopt;
}
} // namespace

host::AttributeValue SessionTagUtils::TagValue(const TarvoTextTag& tag, const std::wstring& name)
{
    // The order type, id, index, name is what TagFromValue and QueryTagName rely on; changing it
    // would make stored tags read wrongly.
    return host::AttributeValue::List({host::AttributeValue::Int32(static_cast<int32_t>(tag.objectType)),
                                       host::AttributeValue::Int32(tag.objectId),
                                       host::AttributeValue::Int32(tag.index),
                                       host::AttributeValue::Text(name)});
}

std::optional<TarvoTextTag> SessionTagUtils::TagFromValue(const host::AttributeValue& value)
{
    if (value.GetType() != host::AttributeType::List)
        return std::nullopt;
    const auto& items = value.AsList();
    // Three integers are enough for a tag. The name is optional, so a list without it still reads
    // as a tag and QueryTagName returns an empty name.
    if (items.size() < 3)
        return std::nullopt;
    for (std::size_t i = 0; i < 3; ++i)
        if (items[i].GetType() != host::AttributeType::Int32)
            return std::nullopt;
    // The unsigned type was stored as a signed Int32, and the cast restores it: 0xFFFFFFFF is
    // stored as -1 and comes back as 0xFFFFFFFF.
    return TarvoTextTag{static_cast<uint32_t>(items[0].AsInt64()), static_cast<int32_t>(items[1].AsInt64()),
                        static_cast<int32_t>(items[2].AsInt64())};
}

std::shared_ptr<const TarvoInsPointAttribute>
SessionTagUtils::QueryInsPointAttribute(const host::UIDRef& text, int index) const
{
    const auto value = ValueAt(text, index, kInsPointAttributeClass);
    if (!value || value->GetType() != host::AttributeType::Int32)
        return nullptr;
    return std::make_shared<InsPointAttribute>(static_cast<int32_t>(value->AsInt64()));
}

std::shared_ptr<const TarvoInsPointAttribute> SessionTagUtils::NewInsPointAttribute(int32_t eiId) const
{
    return std::make_shared<InsPointAttribute>(eiId);
}

std::optional<TarvoTextTag> SessionTagUtils::QueryTag(const host::UIDRef& text, int index) const
{
    const auto value = ValueAt(text, index, kTagAttributeClass);
    return value ? TagFromValue(*value) : std::nullopt;
}

bool SessionTagUtils::RemoveTag(const host::UIDRef& text, int start, int end)
{
    // TextDocument returns a const pointer, but clearing attributes changes the document. The
    // start must lie on a character, whereas an end past the text is cut to its length below.
    auto* doc = const_cast<host::Document*>(TextDocument(text, start));
    if (doc == nullptr || end <= start)
        return false;
    end = std::min(end, host::TextStories::GetLength(*doc, text.uid));
    bool tagged = false;
    // Ranges are half-open. A tag at 4 with length 3 ends at 7, so removing 6 to 9 meets it and
    // removing 7 to 9 does not.
    for (const host::CustomRange& range : host::CustomTextAttributes::GetRanges(*doc, text.uid))
        tagged = tagged || (range.attributeClass == kTagAttributeClass && range.start < end &&
                            range.start + range.length > start);
    // Without an overlapping tag the document is left alone. Only the tag class is cleared, so
    // insertion points in the range stay.
    if (tagged)
        host::CustomTextAttributes::Clear(*doc, text.uid, start, end - start, kTagAttributeClass);
    return tagged;
}

void SessionTagUtils::TagRemoved(const TarvoTextTag& tag)
{
    // Only notes the tag; taking it off the text is the work of RemoveTag.
    removed_.push_back(tag);
}

std::wstring SessionTagUtils::QueryTagName(const host::UIDRef& text, int index) const
{
    // This check has to come first: it proves that a value exists and is a list, which the
    // unchecked accesses below depend on.
    if (!QueryTag(text, index))
        return {};
    const auto value = ValueAt(text, index, kTagAttributeClass);
    const auto& items = value->AsList();
    return items.size() > 3 && items[3].GetType() == host::AttributeType::Text ? items[3].AsText()
                                                                               : std::wstring();
}

bool SessionTagUtils::ApplyTag(const host::UIDRef& text, int start, int length, const TarvoTextTag& tag,
                               const std::wstring& name)
{
    auto* doc = const_cast<host::Document*>(TextDocument(text, start));
    // A range past the end is refused, not shortened as in RemoveTag: in a story of 10 characters,
    // start 8 takes length 2 but not 3.
    if (doc == nullptr || length < 1 || start + length > host::TextStories::GetLength(*doc, text.uid))
        return false;
    host::CustomTextAttributes::Apply(*doc, text.uid, start, length, kTagAttributeClass, TagValue(tag, name));
    return true;
}

std::shared_ptr<const TarvoTagObject> SessionTagUtils::CreateTag(const std::wstring& name, int32_t index,
                                                                 int32_t objectType, int32_t objectId)
{
    // Null means the object is refused. RegisterTag tests the same set again, as a tag can reach
    // it without having been made here.
    if (refusedObjects_.contains(objectId))
        return nullptr;
    return std::make_shared<const TarvoTagObject>(
        TarvoTagObject{name, {static_cast<uint32_t>(objectType), objectId, index}});
}

bool SessionTagUtils::RegisterTag(const TarvoTextTag& tag, const host::UIDRef& owner, int start, int end)
{
    if (refusedObjects_.contains(tag.objectId))
        return false;
    // Each call adds an entry, also for a tag and range registered before, and the owner is not
    // checked against the document.
    registrations_.push_back({tag, owner, start, end});
    return true;
}

void SessionTagUtils::RefreshTagView(const host::UIDRef& frame)
{
    refreshed_.push_back(frame);
}
void SessionTagUtils::LinkChanged(uint32_t objectType, int32_t objectId, int32_t tagIndex)
{
    const TarvoTextTag tag{objectType, objectId, tagIndex};
    // The change is kept before the listener is called, so it is recorded even if the listener
    // throws.
    linkChanges_.push_back(tag);
    if (linkChangeListener_)
        linkChangeListener_(tag);
}
} // namespace tarvo::session
