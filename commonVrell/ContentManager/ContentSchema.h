#pragma once
// An entity's XML schema loaded as a grammar, asked which children an element may have and
// which attributes, with which defaults, it carries. Schemas come from outside: loading one
// fetches nothing it names (no external entity, DTD, import or include is read), and a schema
// that cannot load leaves the holder empty with a log line, never an error for the caller.

#include <string>
#include <utility>
#include <vector>

#include <xercesc/dom/DOMElement.hpp>
#include <xercesc/framework/XMLGrammarPool.hpp>
#include <xercesc/framework/psvi/XSModel.hpp>
#include <xercesc/parsers/SAX2XMLReaderImpl.hpp>

class ContentSchema
{
public:
    ContentSchema() = default;
    ~ContentSchema() { Unload(); }
    ContentSchema(const ContentSchema&) = delete;
    ContentSchema& operator=(const ContentSchema&) = delete;

    // Replaces what the holder held; empty bytes leave it empty. False when nothing loaded.
    bool Load(const std::string& bytes);
    void Unload();
    bool IsEmpty() const { return model_ == nullptr; }
    // The loaded grammar's model; null when empty.
    const xercesc::XSModel* GetModel() const { return model_; }

    // The elements the element's content model allows, in order, GRAPHIC left out.
    void AllowedChildElements(const std::wstring& element, std::vector<std::wstring>& names) const;
    // Every attribute declared for the element but "nodeid", with its default or fixed value.
    void DefaultAttributes(const std::wstring& element,
                           std::vector<std::pair<std::wstring, std::wstring>>& pairs) const;
    // Sets every attribute declared for the element's name, "nodeid" included, to its default or
    // fixed value (empty when it has none).
    void ApplyDefaults(xercesc::DOMElement* element) const;
    // The children of the element whose type declares the attribute with exactly that value.
    void ChildElementsWithAttributeValue(const std::wstring& element, const std::wstring& attribute,
                                         const std::wstring& value, std::vector<std::wstring>& names) const;

private:
    xercesc::XMLGrammarPool* pool_ = nullptr;
    xercesc::XSModel* model_ = nullptr;
    xercesc::SAX2XMLReaderImpl* reader_ = nullptr;
};
