#pragma once
// Texts: UTF-16 text with its formatting strands (TextStrands), custom attribute ranges
// (CustomTextAttributes) and the objects anchored in it at their characters (frames and groups
// at U+FFFC, tables at U+0016, footnotes at U+0004). A story is a text at the document root
// that flows through frames in thread order; a text thread is a text that belongs to a table
// cell or a footnote and has no frames of its own. Every text operation takes either. A text's
// length counts the end character that every text has, so an empty text has length 1.

#include "host/model/Document.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace host
{
class TARVO_HOST_API TextStories
{
public:
    // The characters that stand in the text for what is anchored there.
    static constexpr char16_t kAnchorCharacter = u'\uFFFC';
    static constexpr char16_t kTableCharacter = u'\u0016';
    static constexpr char16_t kFootnoteCharacter = u'\u0004';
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
    // A frame anchored in the text at the position (an anchor character is inserted there).
    static UID CreateInlineFrame(Document& doc, UID text, int position, const Bounds& bounds,
                                 FrameContent content);
    // A group of new frames anchored in the text at the position (one anchor character).
    static UID CreateInlineGroup(Document& doc, UID text, int position, const std::vector<Bounds>& frames,
                                 FrameContent content);

    // A new empty story in the default styles for a frame that has none.
    static UID CreateStory(Document& doc, UID frame);
    // A new empty text thread below its owner (a table cell or a footnote).
    static UID CreateTextThread(Document& doc, UID owner);
    static std::vector<UID> GetStories(const Document& doc);
    // The story of a text frame; none for any other object.
    static UID GetStory(const Document& doc, UID frame);
    // The frames of the story in thread order; none for a text thread.
    static std::vector<UID> GetFrames(const Document& doc, UID story);
    // The cell or footnote a text thread belongs to; none for a story.
    static UID GetOwner(const Document& doc, UID text);
    // The story a text lies in: itself for a story, else the story its owner is anchored in.
    static UID GetMainStory(const Document& doc, UID text);

    // Type on a path: a story that runs along an item (a frame that is not a text frame).
    static UID CreateAttachedText(Document& doc, UID item, const std::u16string& text = {});
    static UID GetAttachedStory(const Document& doc, UID item);

    static std::u16string GetText(const Document& doc, UID text);
    // The text where the document keeps it, not copied: for reading a long text in part. Valid
    // until the text is changed.
    static std::u16string_view GetTextView(const Document& doc, UID text);
    static int GetLength(const Document& doc, UID text);
    static void SetText(Document& doc, UID text, const std::u16string& content);
    // Replaces [start, start + length) with the content (see TextStrands for the formatting
    // new text takes). Objects anchored in the range are deleted, later anchors move along.
    // The range must lie before the end character. Throws HostError otherwise.
    static void ReplaceText(Document& doc, UID text, int start, int length, const std::u16string& content);
    // Replaces every occurrence; returns how many were replaced.
    static int ReplaceAll(Document& doc, UID text, const std::u16string& find,
                          const std::u16string& replacement);
    // Copies text with its formatting, custom attributes and anchored objects over the
    // destination range; styles and swatches by name across documents (ObjectCopier).
    static void CopyRange(const Document& source, UID sourceText, int start, int length, Document& target,
                          UID targetText, int targetStart, int targetLength);

    // Paragraph-style runs; they cover the whole length, the end character included.
    static std::vector<Run> GetStyleRuns(const Document& doc, UID text);
    static UID GetStyleAt(const Document& doc, UID text, int position);
    // Applies the paragraph style to every paragraph the range touches.
    static void ApplyStyle(Document& doc, UID text, int start, int length, UID style);

    static double GetPointSize(const Document& doc, UID text);
    static void SetPointSize(Document& doc, UID text, double size);
    static std::wstring GetFontName(const Document& doc, UID text);
    static void SetFontName(Document& doc, UID text, const std::wstring& family);

    // Threads `next` after `frame`: next's text is appended to frame's story and next's own
    // story goes away. Throws HostError when either is not a text frame or both share a story.
    static void LinkFrames(Document& doc, UID frame, UID next);
    // Takes the frame out of its thread; it gets an empty story of its own. False when the
    // frame is the only frame of its story.
    static bool UnlinkFrame(Document& doc, UID frame);

    // Objects anchored in [start, end), in text order: frames, groups, tables and footnotes.
    static std::vector<UID> GetOwnedItems(const Document& doc, UID text, int start, int end);
    // The text an object is anchored in; none for an item on a spread.
    static UID GetAnchorStory(const Document& doc, UID item);
    // The inline object anchored at exactly the index (a U+FFFC): the anchored frame or group,
    // which is its own inline object in this host; none when there is none.
    static UID GetInlineAt(const Document& doc, UID text, int index);
    static int GetAnchorPosition(const Document& doc, UID item);

private:
    static void SetFrames(Document& doc, UID story, const std::vector<UID>& frames);
    static void InitialiseText(Document& doc, UID text);
};
} // namespace host
