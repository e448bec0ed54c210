#pragma once
// Writes a story of a document as content XML in the writer's order: at each paragraph start
// the paragraph, character and custom-instruction attributes, at each new character run the
// character and custom-instruction attributes, then the text; a table as the "TABLE"
// instruction, its attributes and a Table element with, for each cell, the "TABLECELL"
// instruction, the cell's attributes and a Cell element holding the cell's text.

#include "host/model/Document.h"

#include <memory>
#include <string>

#include <xercesc/dom/DOMDocument.hpp>

class NorlaTextStyle;

class StoryXmlWriter
{
public:
    explicit StoryXmlWriter(host::Document& doc) : doc_(doc) {}

    // A new DOM document whose root element holds the story.
    xercesc::DOMDocument* Write(host::UID story);
    // The DOM document as UTF-8 text.
    static std::string Serialise(const xercesc::DOMDocument& dom);

private:
    void WriteText(host::UID text, xercesc::DOMDocument* dom, xercesc::DOMNode* parent);
    void WriteTable(host::UID table, NorlaTextStyle& style, xercesc::DOMDocument* dom,
                    xercesc::DOMNode* parent);

    host::Document& doc_;
};
