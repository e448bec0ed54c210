#pragma once
// Change tracking of stories: while a story tracks its changes, every edit of its text is kept
// as one change until the changes are accepted. The host keeps how many there are, not what
// they were.

#include "host/model/Document.h"

#include <vector>

namespace host
{
class TARVO_HOST_API TrackChanges
{
public:
    // Switches tracking on or off for each story of the list, as one command.
    static void SetTracking(Document& doc, const std::vector<UID>& stories, bool track);
    static bool IsTracking(const Document& doc, UID story);
    static int CountChanges(const Document& doc, UID story);
    // The story's text stays as it is and keeps no change.
    static void AcceptAll(Document& doc, UID story);

    // Called by TextStories after every edit of a text.
    static void TextEdited(Document& doc, UID text);
};
} // namespace host
