#pragma once
// A range [start, end) of one text of a document (a story, or the text thread of a table cell
// or a footnote). A range made from nothing, or ending before it starts, is invalid; walks over
// it find nothing.

#include "host/kernel/HostTypes.h"

struct VrellTextRange
{
    host::UIDRef text;
    int start = -1;
    int end = -1;
    bool valid = false;

    VrellTextRange() = default;
    VrellTextRange(const host::UIDRef& text, int start, int end)
        : text(text), start(start), end(end), valid(!text.IsNull() && end >= start)
    {
    }

    // The whole text but its end character; invalid when the reference is no text.
    static VrellTextRange WholeText(const host::UIDRef& text);
};
