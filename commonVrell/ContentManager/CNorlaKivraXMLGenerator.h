#pragma once
// The content XML writer: turns a range of a story, or a graphic frame, into the flat content
// XML below an element of an entity's document (text nodes for text; processing instructions
// for formatting, frames, line ends, special characters, hyperlinks, anchors, footnotes,
// insertion points and tables; elements for graphics). One writer serves one node and is then
// destroyed. The writer is split over three files: the story range here, tables and cell text
// in CNorlaKivraXMLGeneratorTables.cpp, graphics, inline items and formulas in
// CNorlaKivraXMLGeneratorGraphics.cpp.

#include "host/kernel/HostTypes.h"

#include <cstdint>
#include <memory>
#include <vector>

#include <xercesc/dom/DOMDocument.hpp>
#include <xercesc/dom/DOMElement.hpp>

class NorlaTextStyle;

namespace host
{
class Document;
}

class CNorlaKivraXMLGenerator
{
public:
    class Listener
    {
    public:
        // A GRAPHIC element was written for the frame, all its attributes set.
        virtual void OnGraphic(const host::UIDRef& frame, xercesc::DOMElement* graphic) = 0;
        virtual ~Listener() = default;
    };

    // Writes into the document given; without one, into a standalone document of its own
    // ("QuenbyDoc" with empty CONTENT, LAYOUT, INTERACTIVE and ENTITY), released with the writer.
    explicit CNorlaKivraXMLGenerator(xercesc::DOMDocument* document = nullptr);
    ~CNorlaKivraXMLGenerator();
    CNorlaKivraXMLGenerator(const CNorlaKivraXMLGenerator&) = delete;
    CNorlaKivraXMLGenerator& operator=(const CNorlaKivraXMLGenerator&) = delete;

    xercesc::DOMDocument* GetDocument() const { return document_; }
    // Registration order is call order; a listener registered again moves to the end.
    void AddListener(Listener* listener);

    // The range holds the start index in its low and the end index (exclusive) in its high
    // 32 bits.
    static uint64_t MakeRange(int32_t start, int32_t end);
    void WriteTextRange(const host::UIDRef& story, uint64_t range, xercesc::DOMElement* parent,
                        int32_t tagObjectType, int32_t tagObjectId);

    // The GRAPHIC element of a frame; null when none is written. With insertFirst it becomes
    // the parent's first child and the parent gets "inlineref" when the frame is anchored.
    xercesc::DOMElement* WriteGraphic(const host::UIDRef& frame, xercesc::DOMElement* parent, int32_t docId,
                                      int32_t tagObjectType, int32_t tagObjectId, bool insertFirst);
    // The preview elements of the table anchored at the index, then the table.
    void WriteTableGraphic(xercesc::DOMElement* parent, const host::UIDRef& text, int index);
    void WriteTable(xercesc::DOMElement* parent, const host::UIDRef& table);
    void WriteCellText(xercesc::DOMElement* parent, const host::UIDRef& text, int start, int count);
    // The two parts of an object anchored at a U+FFFC.
    void WriteObjectReplacement(const host::UIDRef& text, int index, xercesc::DOMElement* parent);
    void WriteInlineItem(const host::UIDRef& text, int index, xercesc::DOMElement* parent);
    void WriteMathContent(const host::UIDRef& frame, xercesc::DOMElement* parent);

    // The formatting state of the text being written; null between calls.
    NorlaTextStyle* CurrentTextStyle() const;

private:
    // Pushes a fresh formatting state bound to the text and pops it on every way out.
    class ScopedTextStyle
    {
    public:
        ScopedTextStyle(CNorlaKivraXMLGenerator& writer, host::Document& doc, host::UID text)
            : writer_(writer)
        {
            writer_.PushTextStyle(doc, text);
        }
        ~ScopedTextStyle() { writer_.PopTextStyle(); }
        ScopedTextStyle(const ScopedTextStyle&) = delete;
        ScopedTextStyle& operator=(const ScopedTextStyle&) = delete;

    private:
        CNorlaKivraXMLGenerator& writer_;
    };

    void PushTextStyle(host::Document& doc, host::UID text);
    void PopTextStyle();

    void WriteStoryRange(const host::UIDRef& story, int start, int end, xercesc::DOMElement* parent);
    void WriteCellGraphic(xercesc::DOMElement* parent, const host::UIDRef& frame);
    void WriteTableStructure(xercesc::DOMElement* parent, const host::UIDRef& table, int32_t docId);

    xercesc::DOMDocument* document_;
    bool ownsDocument_;
    std::vector<std::unique_ptr<NorlaTextStyle>> styles_;
    int32_t tagObjectType_ = 0;
    int32_t tagObjectId_ = 0;
    std::vector<Listener*> listeners_;
};
