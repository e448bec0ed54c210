#pragma once
// Footnotes: a reference character (U+0004) in a story's text, and the note's own text thread,
// which starts with the footnote marker (U+0004 again). Footnotes are numbered 1, 2, ... in
// text order within their story.

#include "host/model/Document.h"

#include <string>
#include <vector>

namespace host
{
class TARVO_HOST_API Footnotes
{
public:
    // A footnote with the text, referenced at the position. Only stories have footnotes: a
    // text thread (a cell's, a note's) is refused with a HostError.
    static UID CreateFootnote(Document& doc, UID story, int position, const std::u16string& text = {});
    // In text order.
    static std::vector<UID> GetFootnotes(const Document& doc, UID story);
    // The footnote referenced at exactly the index; none when there is none.
    static UID GetFootnoteAt(const Document& doc, UID story, int index);
    static UID GetText(const Document& doc, UID footnote);
    static int GetNumber(const Document& doc, UID footnote);
    static std::wstring GetNumberText(const Document& doc, UID footnote);
};
} // namespace host
