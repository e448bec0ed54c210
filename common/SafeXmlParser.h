#pragma once
// XML from outside is parsed without loading anything else (no external entities, no external
// DTDs, no schemas fetched, no validation) and within bounds, so that a file of a few bytes
// cannot make a parse run long or take much memory: entity references expand at most
// kMaxEntityExpansions times in a document and add at most kMaxExpandedCharacters characters to
// it, elements nest at most kMaxElementDepth deep (what a host file holds at most), a document
// builds at most kMaxNodes nodes (or the lower limit its reader sets), a format that has no
// document type refuses a DOCTYPE, and no internal subset gives an attribute a default value (the
// tree copies it into each element). Internal entities are expanded where they stand: the tree
// holds no entity reference, so whatever is written from it parses again without the document
// type that declared them.
//
// SafeXmlParser::ParseSafely turns whatever ends a parse (not well-formed, a bound passed, the
// XML library's own errors) into one SafeXmlError that says why; memory running out stays
// std::bad_alloc.

#include <stdexcept>
#include <unordered_map>

#include <xercesc/dom/DOMDocument.hpp>
#include <xercesc/parsers/XercesDOMParser.hpp>
#include <xercesc/sax/InputSource.hpp>
#include <xercesc/util/SecurityManager.hpp>

class SafeXmlError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

enum class XmlDocumentType
{
    Refused,
    Allowed, // read, never loaded: only an internal subset's entities take effect
};

class SafeXmlParser : public xercesc::XercesDOMParser
{
public:
    static constexpr XMLSize_t kMaxEntityExpansions = 1000;
    // What the references of a document may add to its text, attribute values, comments and
    // instructions: at most this many characters more than the bytes of it read. Each expansion
    // adds its entity's whole text, so the count alone bounds nothing: one entity of 300,000
    // characters referred to 999 times made 303 KB build 300 million characters (a gigabyte).
    // A document without entities builds no more characters than it has bytes.
    static constexpr XMLSize_t kMaxExpandedCharacters = 1000000;
    static constexpr int kMaxElementDepth = 512;
    // Every node of the tree (element, attribute, text, comment, processing instruction) and every
    // declaration of an internal subset counts. Each takes about two hundred bytes of memory
    // however few bytes of XML made it ("<P/>" is four), so the bytes read do not bound the tree.
    // Content XML writes about a hundred nodes a paragraph (its formatting's instructions): the
    // largest content of an entity, a listings table of thousands of cells, builds a few hundred
    // thousand.
    static constexpr XMLSize_t kMaxNodes = 1000000;

    explicit SafeXmlParser(XmlDocumentType documentType);
    SafeXmlParser(const SafeXmlParser&) = delete;
    SafeXmlParser& operator=(const SafeXmlParser&) = delete;

    // The document parsed, still owned by the parser (adoptDocument takes it over). Throws
    // SafeXmlError with the reason and, where there is one, the line; std::bad_alloc when memory
    // ran out.
    xercesc::DOMDocument* ParseSafely(const xercesc::InputSource& source);

    // A lower limit on the nodes of the next parses, for a reader that parses several documents
    // within one count; never above kMaxNodes.
    void SetNodeLimit(XMLSize_t limit);
    XMLSize_t GetNodeLimit() const { return nodeLimit_; }
    // The nodes the last parse built, as far as it came.
    XMLSize_t GetNodeCount() const { return nodes_; }
    // Whether the last parse ended at the node limit.
    bool PassedNodeLimit() const { return nodes_ > nodeLimit_; }

    void startElement(const xercesc::XMLElementDecl& element, const unsigned int uriId,
                      const XMLCh* const prefix, const xercesc::RefVectorOf<xercesc::XMLAttr>& attributes,
                      const XMLSize_t attributeCount, const bool isEmpty, const bool isRoot) override;
    void endElement(const xercesc::XMLElementDecl& element, const unsigned int uriId, const bool isRoot,
                    const XMLCh* const prefix) override;
    void docCharacters(const XMLCh* const chars, const XMLSize_t length, const bool cdataSection) override;
    void docComment(const XMLCh* const comment) override;
    void docPI(const XMLCh* const target, const XMLCh* const data) override;
    void doctypeDecl(const xercesc::DTDElementDecl& root, const XMLCh* const publicId,
                     const XMLCh* const systemId, const bool hasInternalSubset,
                     const bool hasExternalSubset) override;
    void elementDecl(const xercesc::DTDElementDecl& decl, const bool isIgnored) override;
    void attDef(const xercesc::DTDElementDecl& element, const xercesc::DTDAttDef& attr,
                const bool ignoring) override;
    void entityDecl(const xercesc::DTDEntityDecl& entityDecl, const bool isPEDecl,
                    const bool isIgnored) override;
    void notationDecl(const xercesc::XMLNotationDecl& notDecl, const bool isIgnored) override;
    void resetDocument() override;

protected:
    xercesc::DOMText* createText(const XMLCh* text, XMLSize_t length) override;
    xercesc::DOMCDATASection* createCDATASection(const XMLCh* text, XMLSize_t length) override;

private:
    // The memory of every parse, which refuses a block only text past the bound would need.
    friend class SafeXmlParseMemory;
    // Marks an event of the document: what the scanner held until then is handed over to it.
    class HandOver;

    [[noreturn]] void Refuse(const std::string& reason) const;
    void Count(XMLSize_t nodes);
    // Characters built from what was read, checked against the bytes read.
    void Build(XMLSize_t characters);
    [[noreturn]] void RefuseExpansion() const;
    static std::string ExpansionRefused();
    // A block the parse is about to take, then taken, then given back.
    void CheckBlock(XMLSize_t bytes);
    void Hold(void* block, XMLSize_t bytes);
    void Release(void* block);
    void ForgetHeld();

    XmlDocumentType documentType_;
    xercesc::SecurityManager security_;
    // Takes the scanner's next entity reference for one too many.
    xercesc::SecurityManager exhausted_;
    int depth_ = 0;
    XMLSize_t nodeLimit_ = kMaxNodes;
    XMLSize_t nodes_ = 0;
    // The characters built of the document (its bytes read are counted as ParseSafely reads
    // it), and whether it declares entities.
    XMLSize_t built_ = 0;
    bool declaresEntities_ = false;
    // The blocks of a few kilobytes and more the scanner took since the document's last event and
    // still holds: what it builds of markup before handing it over (every attribute value of a
    // start tag, and with namespaces each value's raw text too, before the element).
    std::unordered_map<void*, XMLSize_t> held_;
    XMLSize_t heldBytes_ = 0;
    bool handingOver_ = false;
    // Whether what it held passed the bound; its next reference is then refused.
    bool expansionPassed_ = false;
};

// The entity bound for parsers of other kinds; it lives as long as the program.
xercesc::SecurityManager& SharedXmlSecurityManager();

// For a parser made elsewhere: no loading, no validation, the entity bound.
void ApplySafeParserSettings(xercesc::XercesDOMParser& parser);
