/*
 * Creates footnotes in a story and finds, reads and numbers them. A footnote is an object anchored
 * at a reference character in the story, and its words live in a text thread of its own below that
 * object. Numbers are not stored but worked out from the footnote's place among those of its
 * story, so they follow every insertion and removal.
 */
#include "host/text/Footnotes.h"

#include "host/kernel/CommandSequence.h"
#include "host/kernel/HostError.h"
#include "host/model/LayoutIds.h"
#include "host/text/TextStories.h"

#include <algorithm>

namespace host
{
namespace L = layout;

UID Footnotes::CreateFootnote(Document& doc, UID story, int position, const std::u16string& text)
{
    // A text that has an owner is refused, so a footnote cannot be put inside another footnote's
    // text.
    if (doc.GetType(story) != ObjectType::Story || TextStories::GetOwner(doc, story) != kInvalidUID)
        throw HostError("footnotes can only be made in a story");
    CommandSequence sequence(doc, "Insert Footnote");
    // The reference character goes in first, so that the anchor set below names a character that
    // exists.
    TextStories::ReplaceText(doc, story, position, 0, std::u16string(1, TextStories::kFootnoteCharacter));
    const UID footnote = doc.CreateObject(story, L::type::footnote);
    doc.SetProperty(footnote, L::anchor, position);
    const UID note = TextStories::CreateTextThread(doc, footnote);
    // The note's own text also begins with the footnote character, so the caller's text starts at
    // index 1.
    TextStories::SetText(doc, note, TextStories::kFootnoteCharacter + text);
    return footnote;
}

std::vector<UID> Footnotes::GetFootnotes(const Document& doc, UID story)
{
    auto owned = TextStories::GetOwnedItems(doc, story, 0, TextStories::GetLength(doc, story));
    std::erase_if(owned, [&](UID uid) { return doc.GetType(uid) != ObjectType::Footnote; });
    return owned;
}

UID Footnotes::GetFootnoteAt(const Document& doc, UID story, int index)
{
    // The half-open range [index, index + 1) covers just the one character.
    for (UID uid : TextStories::GetOwnedItems(doc, story, index, index + 1))
        if (doc.GetType(uid) == ObjectType::Footnote)
            return uid;
    return kInvalidUID;
}

UID Footnotes::GetText(const Document& doc, UID footnote)
{
    if (doc.GetType(footnote) != ObjectType::Footnote)
        return kInvalidUID;
    for (UID child : doc.GetChildren(footnote))
        if (doc.GetType(child) == ObjectType::Story)
            return child;
    return kInvalidUID;
}

int Footnotes::GetNumber(const Document& doc, UID footnote)
{
    const auto all = GetFootnotes(doc, TextStories::GetAnchorStory(doc, footnote));
    const auto it = std::find(all.begin(), all.end(), footnote);
    // Counts from 1, which leaves 0 to mean that the footnote is not in the list; GetNumberText
    // turns that into an empty string.
    return it == all.end() ? 0 : static_cast<int>(it - all.begin()) + 1;
}

std::wstring Footnotes::GetNumberText(const Document& doc, UID footnote)
{
    const int number = GetNumber(doc, footnote);
    return number == 0 ? std::wstring() : std::to_wstring(number);
}
} // namespace host
