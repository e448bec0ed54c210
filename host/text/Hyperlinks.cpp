/*
 * Stores hyperlinks as separate objects directly under the document's root: sources, destinations,
 * hyperlinks that refer to one of each by UID, and entries that refer to a destination. A source
 * and a destination are made first, since CreateHyperlink and CreateNamedEntry refuse a UID of the
 * wrong type. Readers look the object up by UID and read its properties on each call, so nothing
 * is cached here. GetInfoText, GetSourceStory and FindHyperlinkOfItem are built from the smaller
 * readers.
 */
#include "host/text/Hyperlinks.h"

#include "host/kernel/CommandSequence.h"
#include "host/kernel/HostError.h"
#include "host/model/LayoutIds.h"
#include "host/model/Pages.h"

#include <fmt/format.h>
#include <fmt/xchar.h>

namespace host
{
namespace
{
namespace L = layout;

// The first two are values of a source's kind property, stored as text; a destination stores the
// same property as the number of its DestinationKind. The third is the name of a property.
const juce::Identifier sourceItem{"item"}, textSource{"text"}, shared{"shared"};

juce::var Wide(const std::wstring& text)
{
    return juce::String(text.c_str());
}

// Writes what the three kinds of destination have in common. The caller opens the command sequence
// first and adds the properties of its own kind afterwards.
UID MakeDestination(Document& doc, const std::wstring& name, DestinationKind kind)
{
    const UID uid = doc.CreateObject(Database::kRootUID, L::type::hyperlinkDestination);
    doc.SetProperty(uid, L::name, Wide(name));
    doc.SetProperty(uid, L::kind, static_cast<int>(kind));
    return uid;
}
} // namespace

UID Hyperlinks::CreateTextSource(Document& doc, UID story, int start, int end)
{
    // Checked before the sequence opens, so a refused call changes nothing. An empty range passes:
    // 5 to 5 is accepted, 5 to 4 throws.
    if (doc.GetType(story) != ObjectType::Story || start < 0 || end < start)
        throw HostError("a hyperlink source needs a story and a text range");
    CommandSequence sequence(doc, "New Hyperlink Source");
    const UID uid = doc.CreateObject(Database::kRootUID, L::type::hyperlinkSource);
    doc.SetProperty(uid, L::kind, textSource.toString());
    doc.SetProperty(uid, L::story, L::UIDVar(story));
    doc.SetProperty(uid, L::start, start);
    doc.SetProperty(uid, L::end, end);
    return uid;
}

// Accepts any object the document contains; its type is not looked at. The kind written here is
// what GetSourceItem later tests.
UID Hyperlinks::CreateItemSource(Document& doc, UID item)
{
    if (!doc.Contains(item))
        throw HostError(fmt::format("no item with UID {}", item));
    CommandSequence sequence(doc, "New Hyperlink Source");
    const UID uid = doc.CreateObject(Database::kRootUID, L::type::hyperlinkSource);
    doc.SetProperty(uid, L::kind, sourceItem.toString());
    doc.SetProperty(uid, L::item, L::UIDVar(item));
    return uid;
}

UID Hyperlinks::CreateTextAnchor(Document& doc, const std::wstring& name, UID story, int position,
                                 std::optional<int32_t> key)
{
    CommandSequence sequence(doc, "New Text Anchor");
    const UID uid = MakeDestination(doc, name, DestinationKind::TextAnchor);
    // An anchor may be made without a target. Story and position are then both left out, and
    // GetTarget, which tests for the story alone, returns none.
    if (story != kInvalidUID)
    {
        doc.SetProperty(uid, L::story, L::UIDVar(story));
        doc.SetProperty(uid, L::position, position);
    }
    // Written only when given, so that GetKey can tell a missing key from the key 0.
    if (key)
        doc.SetProperty(uid, L::key, *key);
    return uid;
}

UID Hyperlinks::CreatePageDestination(Document& doc, const std::wstring& name, UID page)
{
    CommandSequence sequence(doc, "New Page Destination");
    const UID uid = MakeDestination(doc, name, DestinationKind::Page);
    doc.SetProperty(uid, L::page, L::UIDVar(page));
    return uid;
}

UID Hyperlinks::CreateURLDestination(Document& doc, const std::wstring& name, const std::wstring& url)
{
    CommandSequence sequence(doc, "New URL Destination");
    const UID uid = MakeDestination(doc, name, DestinationKind::URL);
    doc.SetProperty(uid, L::url, Wide(url));
    return uid;
}

UID Hyperlinks::CreateHyperlink(Document& doc, const std::wstring& name, UID source, UID destination)
{
    // Both ends are tested by type, so swapping source and destination throws instead of storing a
    // link that the readers cannot follow.
    if (!IsSource(doc, source) || !IsDestination(doc, destination))
        throw HostError("a hyperlink needs a source and a destination");
    CommandSequence sequence(doc, "New Hyperlink");
    const UID uid = doc.CreateObject(Database::kRootUID, L::type::hyperlink);
    doc.SetProperty(uid, L::name, Wide(name));
    doc.SetProperty(uid, L::source, L::UIDVar(source));
    doc.SetProperty(uid, L::destination, L::UIDVar(destination));
    return uid;
}

// A hyperlink that never had the property set counts as not shared, and so does a UID of any other
// type.
bool Hyperlinks::IsShared(const Document& doc, UID hyperlink)
{
    return IsHyperlink(doc, hyperlink) && static_cast<bool>(doc.Find(hyperlink).getProperty(shared, false));
}

void Hyperlinks::SetShared(Document& doc, UID hyperlink, bool isShared)
{
    if (!IsHyperlink(doc, hyperlink))
        throw HostError(fmt::format("no hyperlink with UID {}", hyperlink));
    doc.SetProperty(hyperlink, shared, isShared);
}

UID Hyperlinks::CreateNamedEntry(Document& doc, const std::wstring& name, UID destination)
{
    // The destination must exist before its entry. Several entries may name the same destination,
    // as no check for duplicates is made.
    if (!IsDestination(doc, destination))
        throw HostError("a named entry needs a destination");
    CommandSequence sequence(doc, "New Hyperlink Entry");
    const UID uid = doc.CreateObject(Database::kRootUID, L::type::hyperlinkEntry);
    doc.SetProperty(uid, L::name, Wide(name));
    doc.SetProperty(uid, L::destination, L::UIDVar(destination));
    return uid;
}

std::vector<UID> Hyperlinks::GetNamedEntries(const Document& doc)
{
    return L::ObjectsOfType(doc, Database::kRootUID, L::type::hyperlinkEntry);
}

// Returns the UID as it was stored; a caller that needs to know whether it still names a
// destination asks IsDestination.
UID Hyperlinks::GetEntryDestination(const Document& doc, UID entry)
{
    const auto node = doc.Find(entry);
    return node.hasType(L::type::hyperlinkEntry) ? L::VarUID(node.getProperty(L::destination, 0))
                                                 : kInvalidUID;
}

std::vector<UID> Hyperlinks::GetHyperlinks(const Document& doc)
{
    return L::ObjectsOfType(doc, Database::kRootUID, L::type::hyperlink);
}

std::vector<UID> Hyperlinks::GetDestinations(const Document& doc)
{
    return L::ObjectsOfType(doc, Database::kRootUID, L::type::hyperlinkDestination);
}

bool Hyperlinks::IsHyperlink(const Document& doc, UID uid)
{
    return doc.Find(uid).hasType(L::type::hyperlink);
}

bool Hyperlinks::IsSource(const Document& doc, UID uid)
{
    return doc.Find(uid).hasType(L::type::hyperlinkSource);
}

bool Hyperlinks::IsDestination(const Document& doc, UID uid)
{
    return doc.Find(uid).hasType(L::type::hyperlinkDestination);
}

std::wstring Hyperlinks::GetName(const Document& doc, UID uid)
{
    // The wide pointer belongs to the temporary string, which lives until the end of this
    // statement; the returned std::wstring copies the characters before that. Keeping the pointer
    // in a variable would leave it dangling. An object without a name gives an empty string.
    return doc.Find(uid).getProperty(L::name).toString().toWideCharPointer();
}

UID Hyperlinks::GetSource(const Document& doc, UID hyperlink)
{
    return L::VarUID(doc.Find(hyperlink).getProperty(L::source, 0));
}

UID Hyperlinks::GetDestination(const Document& doc, UID hyperlink)
{
    const UID destination = L::VarUID(doc.Find(hyperlink).getProperty(L::destination, 0));
    // The hyperlink keeps its stored UID whatever happens to the destination, so the type is
    // tested again on reading.
    return IsDestination(doc, destination) ? destination : kInvalidUID;
}

// Takes a hyperlink or a destination: a hyperlink is first followed to its destination. For
// example, a hyperlink to a URL destination reads the stored 2 and gives URL. A missing kind reads
// as 0, which is TextAnchor, so that result alone does not prove that a destination exists.
DestinationKind Hyperlinks::GetKind(const Document& doc, UID uid)
{
    const UID destination = IsHyperlink(doc, uid) ? GetDestination(doc, uid) : uid;
    return static_cast<DestinationKind>(static_cast<int>(doc.Find(destination).getProperty(L::kind, 0)));
}

std::optional<std::pair<int, int>> Hyperlinks::GetSourceRange(const Document& doc, UID source)
{
    const auto node = doc.Find(source);
    // The kind is compared as text, and only a text source has start and end; an item source
    // therefore gives none rather than a range of 0 to 0.
    if (!node.hasType(L::type::hyperlinkSource) ||
        node.getProperty(L::kind).toString() != textSource.toString())
        return std::nullopt;
    return std::pair{static_cast<int>(node.getProperty(L::start)),
                     static_cast<int>(node.getProperty(L::end))};
}

UID Hyperlinks::GetSourceItem(const Document& doc, UID source)
{
    const auto node = doc.Find(source);
    if (!node.hasType(L::type::hyperlinkSource) ||
        node.getProperty(L::kind).toString() != sourceItem.toString())
        return kInvalidUID;
    return L::VarUID(node.getProperty(L::item, 0));
}

UID Hyperlinks::GetSourceStory(const Document& doc, UID source)
{
    // Tests whether there is a range, not whether it is empty: a source from 0 to 0 still gives
    // its story.
    return GetSourceRange(doc, source) ? L::VarUID(doc.Find(source).getProperty(L::story, 0)) : kInvalidUID;
}

// Walks through all hyperlinks and returns the first match, so with several hyperlinks on one item
// the order of GetHyperlinks decides. A text source gives kInvalidUID from GetSourceItem and does
// not match a real item.
UID Hyperlinks::FindHyperlinkOfItem(const Document& doc, UID item)
{
    for (UID hyperlink : GetHyperlinks(doc))
        if (GetSourceItem(doc, GetSource(doc, hyperlink)) == item)
            return hyperlink;
    return kInvalidUID;
}

std::wstring Hyperlinks::GetURL(const Document& doc, UID destination)
{
    return doc.Find(destination).getProperty(L::url).toString().toWideCharPointer();
}

UID Hyperlinks::GetDestinationPage(const Document& doc, UID destination)
{
    return L::VarUID(doc.Find(destination).getProperty(L::page, 0));
}

// Chooses the text by kind, and an anchor is shown by its name. The return after the switch is
// reached when the stored number is none of the three kinds, for example 7, and gives an empty
// text.
std::wstring Hyperlinks::GetInfoText(const Document& doc, UID destination)
{
    switch (GetKind(doc, destination))
    {
    case DestinationKind::URL:
        return GetURL(doc, destination);
    case DestinationKind::Page:
        return fmt::format(L"Page {}", Pages::GetPageString(doc, GetDestinationPage(doc, destination), true));
    case DestinationKind::TextAnchor:
        return GetName(doc, destination);
    }
    return {};
}

std::optional<int32_t> Hyperlinks::GetKey(const Document& doc, UID destination)
{
    const auto value = doc.Find(destination).getProperty(L::key);
    // A void value means that the property is absent. Testing the number instead would lose a key
    // of 0.
    return value.isVoid() ? std::nullopt : std::optional<int32_t>(static_cast<int32_t>(value));
}

std::optional<TextAnchorTarget> Hyperlinks::GetTarget(const Document& doc, UID destination)
{
    const auto node = doc.Find(destination);
    // CreateTextAnchor writes story and position together, so finding the story is enough to read
    // both.
    if (!node.hasProperty(L::story))
        return std::nullopt;
    return TextAnchorTarget{L::VarUID(node.getProperty(L::story)),
                            static_cast<int>(node.getProperty(L::position))};
}
} // namespace host
