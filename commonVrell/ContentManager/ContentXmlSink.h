#pragma once
// Appends content XML to one parent element in text order: characters gather as pending text,
// which becomes one text node before each instruction or element that follows it.

#include <string>

#include <xercesc/dom/DOMDocument.hpp>
#include <xercesc/dom/DOMElement.hpp>

class ContentXmlSink
{
public:
    ContentXmlSink(xercesc::DOMDocument* document, xercesc::DOMElement* parent)
        : document_(document), parent_(parent)
    {
    }

    xercesc::DOMDocument* GetDocument() const { return document_; }
    xercesc::DOMElement* GetParent() const { return parent_; }

    void Append(char16_t c) { pending_ += c; }
    bool HasPending() const { return !pending_.empty(); }
    void Flush();
    // Flushes the pending text first; the data as given (a marker has empty data).
    void Instruction(const char16_t* target, const std::wstring& data = {});
    // The same after the XML text filter, for data that carries names and URLs.
    void FilteredInstruction(const char16_t* target, const std::wstring& data);
    // An instruction whose data went through Filter before (data written many times is
    // converted and filtered once).
    void FilteredInstruction(const char16_t* target, const std::u16string& filtered);
    // The data as FilteredInstruction writes it.
    static std::u16string Filter(const std::wstring& data);

private:
    xercesc::DOMDocument* document_;
    xercesc::DOMElement* parent_;
    std::u16string pending_;
};
