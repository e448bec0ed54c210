#pragma once
// Documents whose stories carry the formatting that the text-style attributes write and apply:
// paragraph and character styles (one character style in a style group), local paragraph and
// character attributes, swatches, languages, fonts the application lacks, tab stops, lists and a
// 3 x 4 table with its own table style.

#include "host/model/Document.h"
#include "host/text/TextAttributes.h"

#include <string>

namespace textstyles_test
{
struct RichStory
{
    host::UID story = host::kInvalidUID;
    host::UID red = host::kInvalidUID; // the swatch 212, pure red
    host::UID table = host::kInvalidUID;
};

// Paragraph and character styles, swatches and languages of the rich story, without text.
void AddStyles(host::Document& doc);
// A new story (in its own frame) of the rich text.
RichStory AddRichStory(host::Document& doc);
// A new story that the content palette's placing makes again as it was: every change of
// formatting is one the writer writes in full (a bold run, a size, tracking and a scale, a
// character style), then a paragraph of another style.
host::UID AddPlaceableStory(host::Document& doc);
host::UID FindStyle(const host::Document& doc, const std::wstring& name, int kind);
// The text of a new story of one frame on the document's first spread.
host::UID AddStory(host::Document& doc, const std::u16string& text);
// A document of one spread and one layer.
std::unique_ptr<host::Document> NewDocument(const std::wstring& name);
} // namespace textstyles_test
