#include "common/SafeXmlParser.h"

#include "common/TextConversions.h"

#include <algorithm>
#include <new>
#include <string>

#include <xercesc/dom/DOMDocument.hpp>
#include <xercesc/dom/DOMException.hpp>
#include <xercesc/framework/XMLAttr.hpp>
#include <xercesc/internal/XMLScanner.hpp>
#include <xercesc/sax/HandlerBase.hpp>
#include <xercesc/sax/Locator.hpp>
#include <xercesc/sax/SAXParseException.hpp>
#include <xercesc/util/BinInputStream.hpp>
#include <xercesc/util/OutOfMemoryException.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLException.hpp>
#include <xercesc/util/XMLString.hpp>
#include <xercesc/validators/DTD/DTDAttDef.hpp>
#include <xercesc/validators/DTD/DTDElementDecl.hpp>

namespace
{
std::string Text(const XMLCh* text)
{
    return text == nullptr ? std::string()
                           : WideToUtf8(Utf16ToWide(text, std::char_traits<char16_t>::length(text)));
}

// The parser's first error ends the parse.
class ThrowingErrorHandler : public xercesc::HandlerBase
{
public:
    void error(const xercesc::SAXParseException& failure) override { throw failure; }
    void fatalError(const xercesc::SAXParseException& failure) override { throw failure; }
};

class ScopedErrorHandler
{
public:
    ScopedErrorHandler(xercesc::XercesDOMParser& parser, xercesc::ErrorHandler& handler) : parser_(parser)
    {
        parser_.setErrorHandler(&handler);
    }
    ~ScopedErrorHandler() { parser_.setErrorHandler(nullptr); }
    ScopedErrorHandler(const ScopedErrorHandler&) = delete;
    ScopedErrorHandler& operator=(const ScopedErrorHandler&) = delete;

private:
    xercesc::XercesDOMParser& parser_;
};

void ApplySettings(xercesc::XercesDOMParser& parser, xercesc::SecurityManager& security)
{
    // Internal entities that name each other expand exponentially: a few hundred bytes would
    // take gigabytes. Past the limit the parse fails.
    parser.setSecurityManager(&security);
    parser.setValidationScheme(xercesc::XercesDOMParser::Val_Never);
    parser.setDoSchema(false);
    parser.setLoadSchema(false);
    parser.setLoadExternalDTD(false);
    parser.setSkipDTDValidation(true);
    // With no entity resolver answering, an external entity is left unresolved, never fetched.
    parser.setDisableDefaultEntityResolution(true);
    // An entity reference kept in the tree would be written as "&e;" without the declaration that
    // gives it meaning: the entity's text takes its place.
    parser.setCreateEntityReferenceNodes(false);
}

// The bytes a parse reads of its document, counted as the scanner takes them.
class CountingStream : public xercesc::BinInputStream
{
public:
    CountingStream(xercesc::BinInputStream* stream, XMLFilePos& read) : stream_(stream), read_(read) {}
    ~CountingStream() override { delete stream_; }
    CountingStream(const CountingStream&) = delete;
    CountingStream& operator=(const CountingStream&) = delete;

    XMLFilePos curPos() const override { return stream_->curPos(); }
    XMLSize_t readBytes(XMLByte* const toFill, const XMLSize_t maxToRead) override
    {
        const XMLSize_t read = stream_->readBytes(toFill, maxToRead);
        read_ += read;
        return read;
    }
    const XMLCh* getContentType() const override { return stream_->getContentType(); }
    const XMLCh* getEncoding() const override { return stream_->getEncoding(); }

private:
    xercesc::BinInputStream* stream_;
    XMLFilePos& read_;
};

class CountingSource : public xercesc::InputSource
{
public:
    explicit CountingSource(const xercesc::InputSource& source) : source_(source)
    {
        setIssueFatalErrorIfNotFound(source.getIssueFatalErrorIfNotFound());
    }

    xercesc::BinInputStream* makeStream() const override
    {
        xercesc::BinInputStream* stream = source_.makeStream();
        return stream == nullptr ? nullptr : new CountingStream(stream, read_);
    }
    const XMLCh* getEncoding() const override { return source_.getEncoding(); }
    const XMLCh* getPublicId() const override { return source_.getPublicId(); }
    const XMLCh* getSystemId() const override { return source_.getSystemId(); }
    const XMLFilePos& BytesRead() const { return read_; }

private:
    const xercesc::InputSource& source_;
    mutable XMLFilePos read_ = 0;
};

// The parse that runs on this thread: its parser, which looks at the blocks it takes, and the
// bytes read of its document.
struct Parsing
{
    SafeXmlParser* parser = nullptr;
    const XMLFilePos* bytesRead = nullptr;
};
thread_local Parsing tParsing;

class ScopedParse
{
public:
    ScopedParse(SafeXmlParser& parser, const CountingSource& source) : previous_(tParsing)
    {
        tParsing = {&parser, &source.BytesRead()};
    }
    ~ScopedParse() { tParsing = previous_; }
    ScopedParse(const ScopedParse&) = delete;
    ScopedParse& operator=(const ScopedParse&) = delete;

private:
    Parsing previous_;
};

// The bytes the parser's running parse has read; null when it is not parsing on this thread.
const XMLFilePos* BytesReadBy(const SafeXmlParser* parser)
{
    return tParsing.parser == parser ? tParsing.bytesRead : nullptr;
}
} // namespace

// Every block of a SafeXmlParser and of the documents it builds comes from the XML library's own
// manager through this one, which lives as long as the program (a document outlives its
// parser). While a parse runs on the thread, its parser looks at each block first: the scanner
// builds a start tag's attribute values whole, all of them, before it hands the element over, so
// only the blocks it takes for them show values of many references to a long entity before they
// take the memory.
class SafeXmlParseMemory final : public xercesc::MemoryManager
{
public:
    static SafeXmlParseMemory& Instance()
    {
        static auto* const memory = new SafeXmlParseMemory;
        return *memory;
    }

    xercesc::MemoryManager* getExceptionMemoryManager() override
    {
        return xercesc::XMLPlatformUtils::fgMemoryManager;
    }
    void* allocate(XMLSize_t size) override
    {
        SafeXmlParser* parser = tParsing.parser;
        if (parser != nullptr)
            parser->CheckBlock(size);
        void* block = xercesc::XMLPlatformUtils::fgMemoryManager->allocate(size);
        try
        {
            if (parser != nullptr)
                parser->Hold(block, size);
        }
        catch (...)
        {
            xercesc::XMLPlatformUtils::fgMemoryManager->deallocate(block);
            throw;
        }
        return block;
    }
    void deallocate(void* block) override
    {
        if (tParsing.parser != nullptr)
            tParsing.parser->Release(block);
        xercesc::XMLPlatformUtils::fgMemoryManager->deallocate(block);
    }
};

class SafeXmlParser::HandOver
{
public:
    explicit HandOver(SafeXmlParser& parser) : parser_(parser), was_(parser.handingOver_)
    {
        parser_.ForgetHeld();
        // What the tree takes of it here is counted by the event itself.
        parser_.handingOver_ = true;
    }
    ~HandOver() { parser_.handingOver_ = was_; }
    HandOver(const HandOver&) = delete;
    HandOver& operator=(const HandOver&) = delete;

private:
    SafeXmlParser& parser_;
    bool was_;
};

SafeXmlParser::SafeXmlParser(XmlDocumentType documentType)
    : XercesDOMParser(nullptr, &SafeXmlParseMemory::Instance()), documentType_(documentType)
{
    security_.setEntityExpansionLimit(kMaxEntityExpansions);
    exhausted_.setEntityExpansionLimit(0);
    ApplySettings(*this, security_);
}

void SafeXmlParser::SetNodeLimit(XMLSize_t limit)
{
    nodeLimit_ = std::min(limit, kMaxNodes);
}

xercesc::DOMDocument* SafeXmlParser::ParseSafely(const xercesc::InputSource& source)
{
    ThrowingErrorHandler errors;
    const ScopedErrorHandler scoped(*this, errors);
    const CountingSource counted(source);
    // Nothing of an earlier parse is checked until this one has begun.
    declaresEntities_ = false;
    ForgetHeld();
    expansionPassed_ = false;
    setSecurityManager(&security_);
    const ScopedParse parsing(*this, counted);
    try
    {
        parse(counted);
    }
    catch (const xercesc::SAXParseException& failure)
    {
        throw SafeXmlError("line " + std::to_string(failure.getLineNumber()) + ": " +
                           (expansionPassed_ ? ExpansionRefused() : Text(failure.getMessage())));
    }
    catch (const xercesc::OutOfMemoryException&)
    {
        throw std::bad_alloc();
    }
    catch (const xercesc::XMLException& failure)
    {
        throw SafeXmlError(Text(failure.getMessage()));
    }
    catch (const xercesc::DOMException& failure)
    {
        // The DOM refuses what the scanner passed, an XML version it does not know among them.
        throw SafeXmlError("the document cannot be built: " + Text(failure.getMessage()));
    }
    xercesc::DOMDocument* document = getDocument();
    if (document == nullptr || document->getDocumentElement() == nullptr)
        throw SafeXmlError("no XML document");
    return document;
}

void SafeXmlParser::startElement(const xercesc::XMLElementDecl& element, const unsigned int uriId,
                                 const XMLCh* const prefix,
                                 const xercesc::RefVectorOf<xercesc::XMLAttr>& attributes,
                                 const XMLSize_t attributeCount, const bool isEmpty, const bool isRoot)
{
    const HandOver handOver(*this);
    // Whatever reads the tree later walks it by recursion, and the host stores no deeper tree.
    if (++depth_ > kMaxElementDepth)
        Refuse("elements are nested more than " + std::to_string(kMaxElementDepth) + " levels deep");
    Count(1 + attributeCount);
    XMLSize_t characters = 0;
    for (XMLSize_t i = 0; i < attributeCount; ++i)
        characters += xercesc::XMLString::stringLen(attributes.elementAt(i)->getValue());
    Build(characters);
    // The base ends an empty element itself, through endElement.
    XercesDOMParser::startElement(element, uriId, prefix, attributes, attributeCount, isEmpty, isRoot);
}

void SafeXmlParser::endElement(const xercesc::XMLElementDecl& element, const unsigned int uriId,
                               const bool isRoot, const XMLCh* const prefix)
{
    const HandOver handOver(*this);
    --depth_;
    XercesDOMParser::endElement(element, uriId, isRoot, prefix);
}

void SafeXmlParser::docCharacters(const XMLCh* const chars, const XMLSize_t length, const bool cdataSection)
{
    const HandOver handOver(*this);
    Build(length);
    XercesDOMParser::docCharacters(chars, length, cdataSection);
}

void SafeXmlParser::docComment(const XMLCh* const comment)
{
    const HandOver handOver(*this);
    Count(1);
    Build(xercesc::XMLString::stringLen(comment));
    XercesDOMParser::docComment(comment);
}

void SafeXmlParser::docPI(const XMLCh* const target, const XMLCh* const data)
{
    const HandOver handOver(*this);
    Count(1);
    Build(xercesc::XMLString::stringLen(target) + xercesc::XMLString::stringLen(data));
    XercesDOMParser::docPI(target, data);
}

xercesc::DOMText* SafeXmlParser::createText(const XMLCh* text, XMLSize_t length)
{
    Count(1);
    return XercesDOMParser::createText(text, length);
}

xercesc::DOMCDATASection* SafeXmlParser::createCDATASection(const XMLCh* text, XMLSize_t length)
{
    Count(1);
    return XercesDOMParser::createCDATASection(text, length);
}

void SafeXmlParser::doctypeDecl(const xercesc::DTDElementDecl& root, const XMLCh* const publicId,
                                const XMLCh* const systemId, const bool hasInternalSubset,
                                const bool hasExternalSubset)
{
    const HandOver handOver(*this);
    if (documentType_ == XmlDocumentType::Refused)
        Refuse("a document type declaration, which this format never has");
    XercesDOMParser::doctypeDecl(root, publicId, systemId, hasInternalSubset, hasExternalSubset);
}

void SafeXmlParser::elementDecl(const xercesc::DTDElementDecl& decl, const bool isIgnored)
{
    const HandOver handOver(*this);
    Count(1);
    XercesDOMParser::elementDecl(decl, isIgnored);
}

void SafeXmlParser::attDef(const xercesc::DTDElementDecl& element, const xercesc::DTDAttDef& attr,
                           const bool ignoring)
{
    const HandOver handOver(*this);
    // The tree copies a declared default into every element of that name several times over, four
    // times the weight the node bound reckons: 22 KB of declarations and empty elements built 800 MB
    // within it. Neither content XML nor MathML declares one.
    if (attr.getDefaultType() == xercesc::XMLAttDef::Default ||
        attr.getDefaultType() == xercesc::XMLAttDef::Fixed)
        Refuse("a default value of the attribute '" + Text(attr.getFullName()) + "' of '" +
               Text(element.getFullName()) + "', which this format never declares");
    Count(1);
    XercesDOMParser::attDef(element, attr, ignoring);
}

void SafeXmlParser::entityDecl(const xercesc::DTDEntityDecl& entityDecl, const bool isPEDecl,
                               const bool isIgnored)
{
    const HandOver handOver(*this);
    Count(1);
    declaresEntities_ = true;
    XercesDOMParser::entityDecl(entityDecl, isPEDecl, isIgnored);
}

void SafeXmlParser::notationDecl(const xercesc::XMLNotationDecl& notDecl, const bool isIgnored)
{
    const HandOver handOver(*this);
    Count(1);
    XercesDOMParser::notationDecl(notDecl, isIgnored);
}

void SafeXmlParser::resetDocument()
{
    depth_ = 0;
    nodes_ = 0;
    built_ = 0;
    declaresEntities_ = false;
    ForgetHeld();
    XercesDOMParser::resetDocument();
}

void SafeXmlParser::Count(XMLSize_t nodes)
{
    nodes_ += nodes;
    if (nodes_ > nodeLimit_)
        Refuse("the document builds more than " + std::to_string(nodeLimit_) + " nodes");
}

void SafeXmlParser::Build(XMLSize_t characters)
{
    built_ += characters;
    const XMLFilePos* read = BytesReadBy(this);
    if (read != nullptr && built_ > *read + kMaxExpandedCharacters)
        RefuseExpansion();
}

namespace
{
// Smaller blocks are the scanner's bookkeeping, a few for each attribute whatever its length;
// text comes in these once it is long.
constexpr XMLSize_t kHeldBlock = 4096;
// Besides text the scanner holds a reader for each entity it is expanding, 160 KB however short
// the entity: the first megabytes it holds are left for those.
constexpr XMLSize_t kHeldReaders = 4 << 20;
} // namespace

void SafeXmlParser::CheckBlock(XMLSize_t bytes)
{
    const XMLFilePos* read = BytesReadBy(this);
    if (!declaresEntities_ || read == nullptr)
        return;
    const XMLFilePos room = *read + kMaxExpandedCharacters;
    // A buffer of text doubles as it fills, two bytes a character: this block serves more
    // characters than the bound leaves, with room to spare. Anything else a parse takes in one
    // block is far smaller than the bytes read.
    const bool tooLarge = bytes / 8 > room;
    // What the scanner holds since the last event, this block with it, is what that event
    // builds: at most twelve bytes for each of its characters (the raw value and the attribute
    // made of it, each beside a buffer that doubles as it fills), sixteen with room to spare.
    const XMLSize_t held = heldBytes_ + bytes;
    if (!expansionPassed_ && !handingOver_ && bytes >= kHeldBlock && held > kHeldReaders &&
        built_ + (held - kHeldReaders) / 16 > room)
    {
        // Refused where the scanner looks for an error, not in the midst of taking a block (the
        // value it replaces would be left half made): its next entity reference is one too many,
        // or the event it hands over counts what it built.
        expansionPassed_ = true;
        getScanner()->setSecurityManager(&exhausted_);
    }
    if (!tooLarge)
        return;
    // Refused once: what the parse frees and takes as it ends goes through.
    declaresEntities_ = false;
    RefuseExpansion();
}

void SafeXmlParser::Hold(void* block, XMLSize_t bytes)
{
    if (!declaresEntities_ || handingOver_ || bytes < kHeldBlock)
        return;
    held_.emplace(block, bytes);
    heldBytes_ += bytes;
}

void SafeXmlParser::Release(void* block)
{
    // The entity readers the scanner takes and gives back as it expands references count no more.
    const auto found = held_.find(block);
    if (found == held_.end())
        return;
    heldBytes_ -= found->second;
    held_.erase(found);
}

void SafeXmlParser::ForgetHeld()
{
    held_.clear();
    heldBytes_ = 0;
}

std::string SafeXmlParser::ExpansionRefused()
{
    return "its entity references add more than " + std::to_string(kMaxExpandedCharacters) +
           " characters to the document";
}

void SafeXmlParser::RefuseExpansion() const
{
    Refuse(ExpansionRefused());
}

void SafeXmlParser::Refuse(const std::string& reason) const
{
    const xercesc::Locator* at = getScanner() != nullptr ? getScanner()->getLocator() : nullptr;
    throw SafeXmlError(at != nullptr ? "line " + std::to_string(at->getLineNumber()) + ": " + reason
                                     : reason);
}

xercesc::SecurityManager& SharedXmlSecurityManager()
{
    // Set once, then only read, by any number of parsers at once; it lives as long as the program.
    static xercesc::SecurityManager* const security = []
    {
        auto* made = new xercesc::SecurityManager;
        made->setEntityExpansionLimit(SafeXmlParser::kMaxEntityExpansions);
        return made;
    }();
    return *security;
}

void ApplySafeParserSettings(xercesc::XercesDOMParser& parser)
{
    ApplySettings(parser, SharedXmlSecurityManager());
}
