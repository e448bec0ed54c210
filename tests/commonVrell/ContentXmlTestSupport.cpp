/*
 * Turns Xerces DOM trees into strings that tests can compare. Nodes and GoldenText share one test
 * for style instructions: the first skips them while listing a single level of children, the
 * second removes them at every depth from a copy and then serialises it. ReadGolden supplies the
 * expected text from disk, and ParsesBack runs a text through a parser to see whether it is well
 * formed. Nothing here initialises Xerces, so its platform must be up before the DOM functions
 * run.
 */
#include "tests/commonVrell/ContentXmlTestSupport.h"

#include "common/NorlaXMLChConv.h"

#include <xercesc/dom/DOM.hpp>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/parsers/XercesDOMParser.hpp>
#include <xercesc/sax/HandlerBase.hpp>
#include <xercesc/util/XMLString.hpp>

#include <juce_core/juce_core.h>

#include <cstdlib>
#include <set>

using namespace xercesc;

namespace content_xml_test
{
namespace
{
// What the writer itself writes; every other instruction is a text-style attribute.
const std::set<std::u16string> kWriterTargets = {u"TEXTINBOX",
                                                 u"TEXTINFRAME",
                                                 u"HYPHEN",
                                                 u"NEWLINE",
                                                 u"HYPERLINK",
                                                 u"ANCHOR",
                                                 u"FOOTNOTEMARKER",
                                                 u"FOOTNOTE",
                                                 u"TARVOINSPOINT",
                                                 u"OBJECTREPLACEMENTCHAR",
                                                 u"TABLE",
                                                 u"TABLEROW",
                                                 u"TABLECELL",
                                                 u"UNKNOWNCHAR",
                                                 u"TEXTCHARNULL",
                                                 u"BREAKRUNINSTYLE",
                                                 u"INDENTTOHERE",
                                                 u"RIGHTALIGNEDTAB",
                                                 u"PAGENUMBER",
                                                 u"SECTIONNAME",
                                                 u"NONROMANSPECIALGLYPH",
                                                 u"DISCHYPHEN",
                                                 u"FLURSPACE",
                                                 u"ENSPACE",
                                                 u"EMSPACE",
                                                 u"THIRDSPACE",
                                                 u"QUARTERSPACE",
                                                 u"SIXTHSPACE",
                                                 u"FIGURESPACE",
                                                 u"PUNCTUATIONSPACE",
                                                 u"THINSPACE",
                                                 u"HAIRSPACE",
                                                 u"BREAKSPACE",
                                                 u"BREAKCOLUMN",
                                                 u"BREAKPAGE",
                                                 u"BREAKFRAME",
                                                 u"BREAKEVENPAGE"};

// Null becomes an empty string, which Nodes relies on when an instruction has no data. The cast
// changes the pointer type alone: both sides are zero-terminated strings of 16-bit units.
std::string Utf8(const XMLCh* text)
{
    return juce::String(juce::CharPointer_UTF16(reinterpret_cast<const juce::CharPointer_UTF16::CharType*>(
                            text == nullptr ? u"" : text)))
        .toStdString();
}

// Works by exclusion: an instruction whose target is not in kWriterTargets counts as style. A new
// writer target therefore has to be added to the set, or it silently vanishes from both Nodes and
// the golden text. The match is exact, including case.
bool IsStyleInstruction(const DOMNode* node)
{
    return node->getNodeType() == DOMNode::PROCESSING_INSTRUCTION_NODE &&
           !kWriterTargets.contains(std::u16string(node->getNodeName()));
}

void RemoveStyleInstructions(DOMNode* parent)
{
    for (DOMNode* child = parent->getFirstChild(); child != nullptr;)
    {
        // Read before the removal, because a released child can no longer be asked for its
        // sibling.
        DOMNode* next = child->getNextSibling();
        if (IsStyleInstruction(child))
            parent->removeChild(child)->release();
        else if (child->getNodeType() == DOMNode::ELEMENT_NODE)
            RemoveStyleInstructions(child);
        child = next;
    }
}

// HandlerBase throws on a fatal error by default; these overrides record it instead, so ParsesBack
// can return false. Warnings do not count as failure.
class Errors : public HandlerBase
{
public:
    void error(const SAXParseException&) override { failed = true; }
    void fatalError(const SAXParseException&) override { failed = true; }
    bool failed = false;
};
} // namespace

// Lists direct children and does not descend, so an element shows up as its opening line without
// its content.
std::vector<std::string> Nodes(const DOMElement* parent)
{
    std::vector<std::string> nodes;
    for (const DOMNode* child = parent->getFirstChild(); child != nullptr; child = child->getNextSibling())
    {
        if (IsStyleInstruction(child))
            continue;
        switch (child->getNodeType())
        {
        case DOMNode::TEXT_NODE:
            nodes.push_back(Utf8(child->getNodeValue()));
            break;
        case DOMNode::PROCESSING_INSTRUCTION_NODE:
        {
            std::string line = "?" + Utf8(child->getNodeName());
            // Without data no space is added, giving "?NEWLINE" but "?TEXTINBOX 5".
            if (const std::string data = Utf8(child->getNodeValue()); !data.empty())
                line += " " + data;
            nodes.push_back(line);
            break;
        }
        case DOMNode::ELEMENT_NODE:
        {
            std::string line = "<" + Utf8(child->getNodeName());
            const DOMNamedNodeMap* attributes = child->getAttributes();
            for (XMLSize_t i = 0; i < attributes->getLength(); ++i)
                line += " " + Utf8(attributes->item(i)->getNodeName()) + "=" +
                        Utf8(attributes->item(i)->getNodeValue());
            nodes.push_back(line);
            break;
        }
        // Other node kinds, such as comments and CDATA sections, leave no trace in the list.
        default:
            break;
        }
    }
    return nodes;
}

// Works on a deep clone, so the caller's tree keeps its style instructions. The line feeds go
// between the top-level children only; an added line feed is itself a text node, so the loop
// passes over it and ends. After the last child the next sibling is null, and insertBefore then
// appends.
std::string GoldenText(DOMElement* parent)
{
    DOMNode* copy = parent->cloneNode(true);
    RemoveStyleInstructions(copy);
    // One node a line: a line feed after every instruction and element.
    for (DOMNode* child = copy->getFirstChild(); child != nullptr; child = child->getNextSibling())
        if (child->getNodeType() != DOMNode::TEXT_NODE)
            copy->insertBefore(parent->getOwnerDocument()->createTextNode(u"\n"), child->getNextSibling());
    DOMImplementation* implementation = DOMImplementationRegistry::getDOMImplementation(u"LS");
    DOMLSSerializer* serializer = static_cast<DOMImplementationLS*>(implementation)->createLSSerializer();
    XMLCh* text = serializer->writeToString(copy);
    std::string result = Utf8(text);
    // The serialiser allocated this buffer and the caller must free it, which is possible once
    // Utf8 has copied it.
    XMLString::release(&text);
    serializer->release();
    copy->release();
    // An XML parser turns a raw carriage return into a line feed, so paragraph ends are written as
    // a character reference: "One\r" becomes "One&#xD;". Going byte by byte is fine in UTF-8,
    // where no multi-byte sequence contains 0x0D.
    std::string escaped;
    for (char c : result)
        escaped += c == '\r' ? std::string("&#xD;") : std::string(1, c);
    return escaped + "\n";
}

// An unset TARVO_TEST_DATA and an unreadable file both give an empty string, so a caller cannot
// tell them apart. The variable names the folder above content_xml and should be an absolute path,
// as juce::File expects.
std::string ReadGolden(const std::string& name)
{
    const char* data = std::getenv("TARVO_TEST_DATA");
    if (data == nullptr)
        return {};
    return juce::File(juce::String(data) + "/content_xml/" + name).loadFileAsString().toStdString();
}

bool ParsesBack(const std::string& text)
{
    XercesDOMParser parser;
    // Keeps the parser from fetching external entities by itself.
    parser.setDisableDefaultEntityResolution(true);
    Errors errors;
    parser.setErrorHandler(&errors);
    // The source does not copy the bytes, so the text has to outlive the parse. The name "golden"
    // serves as the system id.
    const MemBufInputSource source(reinterpret_cast<const XMLByte*>(text.data()), text.size(), "golden");
    parser.parse(source);
    // The handler is declared after the parser and so destroyed before it; detaching it leaves the
    // parser no dangling pointer.
    parser.setErrorHandler(nullptr);
    return !errors.failed && parser.getDocument() != nullptr &&
           parser.getDocument()->getDocumentElement() != nullptr;
}
} // namespace content_xml_test
