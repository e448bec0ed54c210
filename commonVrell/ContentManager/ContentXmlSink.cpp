/*
 * Builds the children of one parent element in reading order by turning gathered characters into a
 * text node before each instruction is added, so text still pending at the end needs a last Flush.
 */
#include "commonVrell/ContentManager/ContentXmlSink.h"

#include "common/NorlaXMLChConv.h"
#include "common/XmlValueReaders.h"

#include <xercesc/dom/DOM.hpp>

void ContentXmlSink::Flush()
{
    if (pending_.empty())
        return;
    parent_->appendChild(document_->createTextNode(pending_.c_str()));
    // The DOM has made its own copy of the text, so the buffer can be reused.
    pending_.clear();
}

void ContentXmlSink::Instruction(const char16_t* target, const std::wstring& data)
{
    Flush();
    parent_->appendChild(document_->createProcessingInstruction(target, NorlaXMLChConv(data).GetXMLCh()));
}

void ContentXmlSink::FilteredInstruction(const char16_t* target, const std::wstring& data)
{
    FilteredInstruction(target, Filter(data));
}

void ContentXmlSink::FilteredInstruction(const char16_t* target, const std::u16string& filtered)
{
    Flush();
    parent_->appendChild(document_->createProcessingInstruction(target, filtered.c_str()));
}

std::u16string ContentXmlSink::Filter(const std::wstring& data)
{
    return SanitizeXmlText(NorlaXMLChConv(data).GetXMLCh());
}
