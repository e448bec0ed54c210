/*
 * Keeps a story's tracking state in two properties: a flag, and a count that TextEdited raises by
 * one per edit while the flag is set. AcceptAll removes the count but not the flag, so tracking
 * goes on from zero.
 */
#include "host/text/TrackChanges.h"

#include "host/kernel/CommandSequence.h"
#include "host/kernel/HostError.h"
#include "host/model/LayoutIds.h"

#include <fmt/format.h>

namespace host
{
namespace
{
namespace L = layout;

void ExpectStory(const Document& doc, UID story)
{
    if (doc.GetType(story) != ObjectType::Story)
        throw HostError(fmt::format("UID {} is not a story", story));
}
} // namespace

void TrackChanges::SetTracking(Document& doc, const std::vector<UID>& stories, bool track)
{
    // The whole list is checked before the command opens, so one UID that is no story throws with
    // no flag changed.
    for (UID story : stories)
        ExpectStory(doc, story);
    CommandSequence sequence(doc, "Track Changes");
    for (UID story : stories)
        doc.SetProperty(story, L::trackChanges, track);
}

bool TrackChanges::IsTracking(const Document& doc, UID story)
{
    const auto node = doc.Find(story);
    return node.isValid() && static_cast<bool>(node.getProperty(L::trackChanges, false));
}

int TrackChanges::CountChanges(const Document& doc, UID story)
{
    const auto node = doc.Find(story);
    return node.isValid() ? static_cast<int>(node.getProperty(L::trackedChanges, 0)) : 0;
}

void TrackChanges::AcceptAll(Document& doc, UID story)
{
    ExpectStory(doc, story);
    CommandSequence sequence(doc, "Accept All Changes");
    doc.RemoveProperty(story, L::trackedChanges);
}

void TrackChanges::TextEdited(Document& doc, UID text)
{
    // A missing count reads as 0, so the first tracked edit stores 1.
    if (IsTracking(doc, text))
        doc.SetProperty(text, L::trackedChanges, CountChanges(doc, text) + 1);
}
} // namespace host
