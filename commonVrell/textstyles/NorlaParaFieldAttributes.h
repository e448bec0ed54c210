#pragma once
// Paragraph attributes of several fields: rules above and below, keeps, tab stops,
// hyphenation, justification and column span.

#include "commonVrell/textstyles/NorlaAttributes.h"

#include <vector>

// How one field of a paragraph attribute is written and applied.
enum class NorlaFieldKind
{
    Int16,
    Int32,
    Flag, // "1" or "0"; any non-zero number applies true
    Real,
    Percent, // a fraction written as a percentage
};

struct NorlaField
{
    uint32_t hostClass;
    NorlaFieldKind kind;
};

// Fields joined by ':', written only when the host has every one; read in order, empty pieces
// dropped, as many as the value has.
class NorlaFieldListAttr : public NorlaAttributes
{
public:
    NorlaFieldListAttr(NorlaStyle* style, const XMLCh* name, const std::vector<NorlaField>& fields);
    bool Export(uint32_t textIndex, xercesc::DOMDocument* document, xercesc::DOMNode* parent) override;
    bool SetValueIfNamed(const std::wstring& name, const std::wstring& value) override;
    bool AddToAttributeList(host::AttributeList& list) override;

    static std::wstring WriteField(NorlaFieldKind kind, const host::AttributeValue& value);
    static host::AttributeValue ReadField(NorlaFieldKind kind, const std::wstring& text);

private:
    const std::vector<NorlaField>& fields_;
};

class NorlaPKOptionsAttr : public NorlaFieldListAttr
{
public:
    explicit NorlaPKOptionsAttr(NorlaStyle* style);
};

class NorlaPHyphenAttr : public NorlaFieldListAttr
{
public:
    explicit NorlaPHyphenAttr(NorlaStyle* style);
};

class NorlaPJustifyAttr : public NorlaFieldListAttr
{
public:
    explicit NorlaPJustifyAttr(NorlaStyle* style);
};

class NorlaPSpanColumnAttr : public NorlaFieldListAttr
{
public:
    explicit NorlaPSpanColumnAttr(NorlaStyle* style);
};

// The rule above (first field "above") or below ("below"); each object takes only its own.
class NorlaPRuleAttr : public NorlaAttributes
{
public:
    NorlaPRuleAttr(NorlaStyle* style, bool above);
    bool Export(uint32_t textIndex, xercesc::DOMDocument* document, xercesc::DOMNode* parent) override;
    bool SetValueIfNamed(const std::wstring& name, const std::wstring& value) override;
    bool AddToAttributeList(host::AttributeList& list) override;

private:
    struct Classes;
    const Classes& GetClasses() const;
    bool above_;
};

// "off", or "on:" and the stops joined by '|': alignment, position, leader, align-on character.
class NorlaPTabsAttr : public NorlaAttributes
{
public:
    explicit NorlaPTabsAttr(NorlaStyle* style);
    bool Export(uint32_t textIndex, xercesc::DOMDocument* document, xercesc::DOMNode* parent) override;
    bool SetValueIfNamed(const std::wstring& name, const std::wstring& value) override;
    bool AddToAttributeList(host::AttributeList& list) override;
};
