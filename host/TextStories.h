#pragma once
// Stories: UTF-16 text with paragraph-style runs, the frames the text flows through in thread
// order, and the items anchored in the text. A story's length counts the end-of-story
// character that every story has, so an empty story has length 1.

#include "Document.h"

#include <string>
#include <vector>

namespace host
{
class TARVO_HOST_API TextStories
{
public:
    // The character that stands in the text for an anchored item.
    static constexpr char16_t kAnchorCharacter = u'\uFFFC';
    static constexpr char16_t kParagraphEnd = u'\r';
    static constexpr char16_t kForcedLineBreak = u'\n';

    struct Run
    {
        int start = 0;
        int length = 0;
        UID style = kInvalidUID;
        friend bool operator==(const Run&, const Run&) = default;
    };

    // A frame with a new story holding the text, in the default paragraph style.
    static UID CreateTextFrame(Document& doc, UID parent, UID layer, const Bounds& bounds,
                               const std::u16string& text = {});
    // A frame anchored in the story at the position (an anchor character is inserted there).
    static UID CreateInlineFrame(Document& doc, UID story, int position, const Bounds& bounds,
                                 FrameContent content);

    // A new empty story in the default style for a frame that has none.
    static UID CreateStory(Document& doc, UID frame);
    static std::vector<UID> GetStories(const Document& doc);
    // The story of a text frame; none for any other object.
    static UID GetStory(const Document& doc, UID frame);
    // The frames of the story in thread order.
    static std::vector<UID> GetFrames(const Document& doc, UID story);

    static std::u16string GetText(const Document& doc, UID story);
    static int GetLength(const Document& doc, UID story);
    static void SetText(Document& doc, UID story, const std::u16string& text);
    // Replaces [start, start + length) with the text; new text takes the style at start.
    // The range must lie before the end-of-story character. Throws HostError otherwise.
    static void ReplaceText(Document& doc, UID story, int start, int length, const std::u16string& text);
    // Replaces every occurrence; returns how many were replaced.
    static int ReplaceAll(Document& doc, UID story, const std::u16string& find,
                          const std::u16string& replacement);
    // Copies text and styles (by name across documents) over the destination range.
    static void CopyRange(const Document& source, UID sourceStory, int start, int length, Document& target,
                          UID targetStory, int targetStart, int targetLength);

    // Runs cover the whole length, the end-of-story character included.
    static std::vector<Run> GetStyleRuns(const Document& doc, UID story);
    static UID GetStyleAt(const Document& doc, UID story, int position);
    static void ApplyStyle(Document& doc, UID story, int start, int length, UID style);

    static double GetPointSize(const Document& doc, UID story);
    static void SetPointSize(Document& doc, UID story, double size);
    static std::wstring GetFontName(const Document& doc, UID story);
    static void SetFontName(Document& doc, UID story, const std::wstring& family);

    // Threads `next` after `frame`: next's text is appended to frame's story and next's own
    // story goes away. Throws HostError when either is not a text frame or both share a story.
    static void LinkFrames(Document& doc, UID frame, UID next);
    // Takes the frame out of its thread; it gets an empty story of its own. False when the
    // frame is the only frame of its story.
    static bool UnlinkFrame(Document& doc, UID frame);

    // Items anchored in [start, end), in text order.
    static std::vector<UID> GetOwnedItems(const Document& doc, UID story, int start, int end);
    // The story an item is anchored in; none for an item on a spread.
    static UID GetAnchorStory(const Document& doc, UID item);
    static int GetAnchorPosition(const Document& doc, UID item);

private:
    static std::vector<Run> ReadRuns(const Document& doc, UID story);
    static void WriteRuns(Document& doc, UID story, std::vector<Run> runs);
    static void SetFrames(Document& doc, UID story, const std::vector<UID>& frames);
};
} // namespace host
