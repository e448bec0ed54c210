#pragma once
// XML from outside is parsed without loading anything else (no external entities, no external
// DTDs, no schemas fetched, no validation) and within bounds, so that a file of a few bytes
// cannot make a parse run long or take much memory: entity references expand at most
// kMaxEntityExpansions times in a document, elements nest at most kMaxElementDepth deep (what a
// host file holds at most), and a format that has no document type refuses a DOCTYPE.
//
// SafeXmlParser::ParseSafely turns whatever ends a parse (not well-formed, a bound passed, the
// XML library's own errors) into one SafeXmlError that says why; memory running out stays
// std::bad_alloc.

#include <stdexcept>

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
    Allowed, // read, never loaded: only an internal subset takes effect
};

class SafeXmlParser : public xercesc::XercesDOMParser
{
public:
    static constexpr XMLSize_t kMaxEntityExpansions = 1000;
    static constexpr int kMaxElementDepth = 512;

    explicit SafeXmlParser(XmlDocumentType documentType);
    SafeXmlParser(const SafeXmlParser&) = delete;
    SafeXmlParser& operator=(const SafeXmlParser&) = delete;

    // The document parsed, still owned by the parser (adoptDocument takes it over). Throws
    // SafeXmlError with the reason and, where there is one, the line; std::bad_alloc when memory
    // ran out.
    xercesc::DOMDocument* ParseSafely(const xercesc::InputSource& source);

    void startElement(const xercesc::XMLElementDecl& element, const unsigned int uriId,
                      const XMLCh* const prefix, const xercesc::RefVectorOf<xercesc::XMLAttr>& attributes,
                      const XMLSize_t attributeCount, const bool isEmpty, const bool isRoot) override;
    void endElement(const xercesc::XMLElementDecl& element, const unsigned int uriId, const bool isRoot,
                    const XMLCh* const prefix) override;
    void doctypeDecl(const xercesc::DTDElementDecl& root, const XMLCh* const publicId,
                     const XMLCh* const systemId, const bool hasInternalSubset,
                     const bool hasExternalSubset) override;
    void resetDocument() override;

private:
    [[noreturn]] void Refuse(const std::string& reason) const;

    XmlDocumentType documentType_;
    xercesc::SecurityManager security_;
    int depth_ = 0;
};

// The entity bound for parsers of other kinds; it lives as long as the program.
xercesc::SecurityManager& SharedXmlSecurityManager();

// For a parser made elsewhere: no loading, no validation, the entity bound.
void ApplySafeParserSettings(xercesc::XercesDOMParser& parser);
