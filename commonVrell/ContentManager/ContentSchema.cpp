/*
 * Parses the bytes of an XML schema into a grammar pool and answers questions about elements from
 * the model built on that pool. Load reads the bytes twice, first as plain XML through
 * SafeXmlParser and then as a schema, and ends either with a model or with an empty holder. The
 * queries find a top-level element by name, take its complex type and walk that type's particles
 * or attribute uses. An unknown element, a simple type or an empty holder yields nothing. Results
 * are appended to the caller's vectors, which are not cleared first. The pool owns the model, so
 * reader, pool and model are released together.
 */
#include "commonVrell/ContentManager/ContentSchema.h"

#include "common/Logger.h"
#include "common/NorlaXMLChConv.h"
#include "common/SafeXmlParser.h"
#include "common/TextConversions.h"

#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/framework/XMLGrammarPoolImpl.hpp>
#include <xercesc/framework/psvi/XSAttributeDeclaration.hpp>
#include <xercesc/framework/psvi/XSAttributeUse.hpp>
#include <xercesc/framework/psvi/XSComplexTypeDefinition.hpp>
#include <xercesc/framework/psvi/XSElementDeclaration.hpp>
#include <xercesc/framework/psvi/XSModelGroup.hpp>
#include <xercesc/framework/psvi/XSNamedMap.hpp>
#include <xercesc/framework/psvi/XSParticle.hpp>
#include <xercesc/sax/HandlerBase.hpp>
#include <xercesc/util/XMLEntityResolver.hpp>
#include <xercesc/util/XMLString.hpp>
#include <xercesc/util/XMLUni.hpp>
#include <xercesc/validators/common/Grammar.hpp>

#include <fmt/format.h>

#include <list>

using namespace xercesc;

namespace
{
// Nothing a schema names is read: an import gets an empty schema of its namespace, an include
// an empty one of no namespace, every entity and DTD no text at all.
class RefusingResolver : public XMLEntityResolver
{
public:
    // Returns a source for every request, since a null would tell Xerces that the resolver has no
    // answer. The parser takes over the returned source and deletes it.
    InputSource* resolveEntity(XMLResourceIdentifier* identifier) override
    {
        const auto type = identifier->getResourceIdentifierType();
        if (type != XMLResourceIdentifier::SchemaImport && type != XMLResourceIdentifier::SchemaInclude &&
            type != XMLResourceIdentifier::SchemaRedefine)
            return Source({});
        // Unlike an entity, an import, include or redefine has to be a well-formed schema
        // document, so empty bytes would not do here.
        std::string schema = "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\"";
        const XMLCh* ns = identifier->getNameSpace();
        // An imported schema must carry the namespace the import names, so importing "urn:a" gets
        // a schema with targetNamespace="urn:a". An include without a target namespace is valid in
        // any including schema, so it needs none.
        if (type == XMLResourceIdentifier::SchemaImport && ns != nullptr && *ns != 0)
            schema += " targetNamespace=\"" + WideToUtf8(NorlaXMLChConv(ns).GetWide()) + "\"";
        return Source(schema + "/>");
    }

private:
    // The bytes live as long as the resolver, which outlives the load.
    InputSource* Source(std::string bytes)
    {
        // The source built below only points at these bytes, because its last argument false means
        // it neither copies nor owns them. They must therefore stay at one address.
        const std::string& kept = bytes_.emplace_back(std::move(bytes));
        return new MemBufInputSource(reinterpret_cast<const XMLByte*>(kept.data()), kept.size(), "refused",
                                     false);
    }

    // A list, because adding an entry never moves the earlier strings. A growing vector would move
    // them and leave earlier sources pointing at freed memory.
    std::list<std::string> bytes_;
};

// Scans the global element declarations and compares local names only, so callers need not know
// the schema's namespace. The first declaration with the name decides: if its type is not complex
// the result is null and the scan does not go on. The model keeps ownership of the returned type.
XSComplexTypeDefinition* ComplexTypeOf(XSModel* model, const std::wstring& name)
{
    if (model == nullptr)
        return nullptr;
    XSNamedMap<XSObject>* elements = model->getComponents(XSConstants::ELEMENT_DECLARATION);
    const NorlaXMLChConv wanted(name);
    for (XMLSize_t i = 0; elements != nullptr && i < elements->getLength(); ++i)
    {
        auto* element = static_cast<XSElementDeclaration*>(elements->item(i));
        if (!XMLString::equals(element->getName(), wanted.GetXMLCh()))
            continue;
        // The category is checked before the static_cast, which has no check of its own.
        XSTypeDefinition* type = element->getTypeDefinition();
        return type != nullptr && type->getTypeCategory() == XSTypeDefinition::COMPLEX_TYPE
                   ? static_cast<XSComplexTypeDefinition*>(type)
                   : nullptr;
    }
    return nullptr;
}

std::wstring Wide(const XMLCh* text)
{
    return NorlaXMLChConv(text).GetWide();
}

// Gives the default or fixed value, or an empty string when there is none. An attribute declared
// with default="" gives the same empty string, so a caller that must tell the two apart has to
// test the constraint type itself.
std::wstring ConstraintOf(XSAttributeUse* use)
{
    return use->getConstraintType() == XSConstants::VALUE_CONSTRAINT_NONE ? std::wstring()
                                                                          : Wide(use->getConstraintValue());
}

// Walks the group depth first and flattens nested sequences and choices into one list in schema
// order. A content model of a, then a choice of b or GRAPHIC, then c gives a, b, c. Occurrence
// limits are not reported, wildcards are skipped, and a name that occurs twice is listed twice.
void CollectElements(XSModelGroup* group, std::vector<std::wstring>& names)
{
    XSParticleList* particles = group->getParticles();
    for (XMLSize_t i = 0; particles != nullptr && i < particles->size(); ++i)
    {
        XSParticle* particle = particles->elementAt(i);
        if (particle->getTermType() == XSParticle::TERM_ELEMENT)
        {
            std::wstring name = Wide(particle->getElementTerm()->getName());
            if (name != L"GRAPHIC")
                names.push_back(std::move(name));
        }
        else if (particle->getTermType() == XSParticle::TERM_MODELGROUP)
            CollectElements(particle->getModelGroupTerm(), names);
    }
}
} // namespace

bool ContentSchema::Load(const std::string& bytes)
{
    Unload();
    if (bytes.empty())
        return false;
    // The source refers to the caller's bytes without copying them. Each parse opens its own
    // stream on it, so the same source serves both passes.
    const MemBufInputSource source(reinterpret_cast<const XMLByte*>(bytes.data()), bytes.size(),
                                   "SCHEMA_BUFFER_ID", false);
    // The schema reader counts entity expansions only, and builds what they add before anything
    // counts it: the schema is first read as all XML from outside is, which refuses references
    // that add more text than its bytes allow before it is built.
    try
    {
        SafeXmlParser(XmlDocumentType::Allowed).ParseSafely(source);
    }
    catch (const SafeXmlError& refused)
    {
        // Nothing has been allocated since Unload, so returning here leaves the holder empty.
        Logger::Instance().LogFormat(Logger::Warn, "content schema not loaded: {}", refused.what());
        return false;
    }
    // The reader works on this pool but does not own it; Unload deletes both.
    pool_ = new XMLGrammarPoolImpl(XMLPlatformUtils::fgMemoryManager);
    reader_ = new SAX2XMLReaderImpl(XMLPlatformUtils::fgMemoryManager, pool_);
    reader_->setFeature(XMLUni::fgSAX2CoreNameSpaces, true);
    reader_->setFeature(XMLUni::fgXercesSchema, true);
    reader_->setFeature(XMLUni::fgXercesSchemaFullChecking, false);
    reader_->setFeature(XMLUni::fgSAX2CoreNameSpacePrefixes, false);
    reader_->setFeature(XMLUni::fgSAX2CoreValidation, true);
    reader_->setFeature(XMLUni::fgXercesDynamic, true);
    reader_->setFeature(XMLUni::fgXercesDisableDefaultEntityResolution, true);
    reader_->setFeature(XMLUni::fgXercesLoadExternalDTD, false);
    // A schema comes from the server: its entities expand within the bound of all outside XML.
    reader_->setProperty(XMLUni::fgXercesSecurityManager, &SharedXmlSecurityManager());
    reader_->setProperty(XMLUni::fgXercesScannerName, const_cast<XMLCh*>(XMLUni::fgSGXMLScanner));
    // HandlerBase ignores warnings and ordinary errors and throws only for fatal ones, so only a
    // fatal error reaches the SAXParseException branch below.
    HandlerBase errors;
    RefusingResolver resolver;
    reader_->setErrorHandler(&errors);
    reader_->setXMLEntityResolver(&resolver);
    try
    {
        // The last argument stores the grammar in the pool. Without it the pool would have nothing
        // to build the model from.
        reader_->loadGrammar(source, Grammar::SchemaGrammarType, true);
        bool changed = false;
        // The flag only reports whether the pool rebuilt its model, which does not matter after a
        // first load. If either call throws, model_ stays null.
        model_ = pool_->getXSModel(changed);
    }
    catch (const XMLException& error)
    {
        Logger::Instance().LogFormat(Logger::Warn, "content schema not loaded: {}",
                                     WideToUtf8(NorlaXMLChConv(error.getMessage()).GetWide()));
    }
    catch (const SAXParseException& error)
    {
        Logger::Instance().LogFormat(Logger::Warn, "content schema not loaded at line {}: {}",
                                     error.getLineNumber(),
                                     WideToUtf8(NorlaXMLChConv(error.getMessage()).GetWide()));
    }
    // The handler and the resolver are locals of this call while the reader lives on in the
    // member, so its pointers to them must be cleared before returning.
    reader_->setErrorHandler(nullptr);
    reader_->setXMLEntityResolver(nullptr);
    // Frees the reader and the pool after a failed load, so that a null model_ goes with null
    // pool_ and reader_.
    if (model_ == nullptr)
        Unload();
    return model_ != nullptr;
}

// The reader goes before the pool it was built on, and the model is only forgotten because the
// pool deletes it. May be called repeatedly, as deleting a null pointer does nothing. Pointers
// obtained from GetModel are invalid afterwards.
void ContentSchema::Unload()
{
    model_ = nullptr;
    delete reader_;
    reader_ = nullptr;
    delete pool_;
    pool_ = nullptr;
}

void ContentSchema::AllowedChildElements(const std::wstring& element, std::vector<std::wstring>& names) const
{
    XSComplexTypeDefinition* type = ComplexTypeOf(model_, element);
    // The particle is null for a type with empty or simple content, which leaves names untouched.
    XSParticle* particle = type == nullptr ? nullptr : type->getParticle();
    if (particle != nullptr && particle->getTermType() == XSParticle::TERM_MODELGROUP)
        CollectElements(particle->getModelGroupTerm(), names);
}

void ContentSchema::DefaultAttributes(const std::wstring& element,
                                      std::vector<std::pair<std::wstring, std::wstring>>& pairs) const
{
    XSComplexTypeDefinition* type = ComplexTypeOf(model_, element);
    // Attribute uses include those the type inherits or takes from attribute groups. An attribute
    // with default "box" gives the pair of its name and "box", while one without a value still
    // gives a pair with an empty second part.
    XSAttributeUseList* uses = type == nullptr ? nullptr : type->getAttributeUses();
    for (XMLSize_t i = 0; uses != nullptr && i < uses->size(); ++i)
    {
        XSAttributeUse* use = uses->elementAt(i);
        std::wstring name = Wide(use->getAttrDeclaration()->getName());
        if (name != L"nodeid")
            pairs.emplace_back(std::move(name), ConstraintOf(use));
    }
}

// Overwrites attributes the element already has, with an empty string where the schema gives no
// value. Values of the caller's own therefore have to be set after this call.
void ContentSchema::ApplyDefaults(DOMElement* element) const
{
    if (element == nullptr)
        return;
    XSComplexTypeDefinition* type = ComplexTypeOf(model_, Wide(element->getTagName()));
    XSAttributeUseList* uses = type == nullptr ? nullptr : type->getAttributeUses();
    for (XMLSize_t i = 0; uses != nullptr && i < uses->size(); ++i)
    {
        XSAttributeUse* use = uses->elementAt(i);
        element->setAttribute(use->getAttrDeclaration()->getName(),
                              NorlaXMLChConv(ConstraintOf(use)).GetXMLCh());
    }
}

// Looks only at elements placed directly in the top model group. Unlike AllowedChildElements it
// does not descend into nested groups and does not leave out GRAPHIC.
void ContentSchema::ChildElementsWithAttributeValue(const std::wstring& element,
                                                    const std::wstring& attribute, const std::wstring& value,
                                                    std::vector<std::wstring>& names) const
{
    XSComplexTypeDefinition* type = ComplexTypeOf(model_, element);
    XSParticle* particle = type == nullptr ? nullptr : type->getParticle();
    if (particle == nullptr || particle->getTermType() != XSParticle::TERM_MODELGROUP)
        return;
    XSParticleList* particles = particle->getModelGroupTerm()->getParticles();
    for (XMLSize_t i = 0; particles != nullptr && i < particles->size(); ++i)
    {
        XSParticle* child = particles->elementAt(i);
        if (child->getTermType() != XSParticle::TERM_ELEMENT)
            continue;
        XSElementDeclaration* declaration = child->getElementTerm();
        // The type is taken from the child's own declaration rather than through ComplexTypeOf, so
        // children declared locally inside the parent are covered too.
        XSTypeDefinition* childType = declaration->getTypeDefinition();
        if (childType == nullptr || childType->getTypeCategory() != XSTypeDefinition::COMPLEX_TYPE)
            continue;
        XSAttributeUseList* uses = static_cast<XSComplexTypeDefinition*>(childType)->getAttributeUses();
        for (XMLSize_t u = 0; uses != nullptr && u < uses->size(); ++u)
        {
            XSAttributeUse* use = uses->elementAt(u);
            // The constraint test keeps an empty value exact: searching for "" matches an
            // attribute with default="" but not one that has no default.
            if (Wide(use->getAttrDeclaration()->getName()) == attribute &&
                use->getConstraintType() != XSConstants::VALUE_CONSTRAINT_NONE && ConstraintOf(use) == value)
                names.push_back(Wide(declaration->getName()));
        }
    }
}
