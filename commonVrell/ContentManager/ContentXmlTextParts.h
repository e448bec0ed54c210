#pragma once
// Pieces of text content that story ranges and table cells write alike.

#include "commonVrell/ContentManager/ContentXmlSink.h"

#include "host/model/Document.h"

#include <cstdint>

namespace content_xml
{
// The server id of the document the content comes from; 0 for one not bound to the server.
int32_t DocumentIdOf(host::Database* database);
// The item anchored in text that the item is or is nested in; none when there is none. In
// this host the anchored item is its own inline object.
host::UID AnchoredItemOf(const host::Document& doc, host::UID item);
// The same for the first frame of the story.
host::UID AnchoredItemOfStory(const host::Document& doc, host::UID story);
// The footnote instruction for a U+0004 at the index: "FOOTNOTEMARKER" for a reference in the
// text, "FOOTNOTE" for the marker at the start of a note's own text; false when it is neither.
bool WriteFootnoteAt(ContentXmlSink& sink, const host::Document& doc, host::UID text, int index,
                     int32_t docId);
// "TARVOINSPOINT" for the insertion point the session's tag utilities find at the index;
// nothing when there is none.
void WriteInsertionPoint(ContentXmlSink& sink, const host::UIDRef& text, int index);
} // namespace content_xml
