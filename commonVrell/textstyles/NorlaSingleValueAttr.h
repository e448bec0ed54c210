#pragma once
// An attribute whose value is one host attribute class: written from the value at the text
// index by its rule, applied back as that class. The character and paragraph attributes of
// one field are all this class with their own rule.

#include "commonVrell/textstyles/NorlaAttributes.h"

// How one value turns into text and back. `write` may give the empty text (nothing written).
struct NorlaValueRule
{
    uint32_t hostClass;
    std::wstring (*write)(const host::AttributeValue& value);
    host::AttributeValue (*read)(const std::wstring& text);
};

class NorlaSingleValueAttr : public NorlaAttributes
{
public:
    NorlaSingleValueAttr(NorlaStyle* style, const XMLCh* name, const NorlaValueRule& rule);

    bool Export(uint32_t textIndex, xercesc::DOMDocument* document, xercesc::DOMNode* parent) override;
    bool FollowsClassesRead() const override { return true; }
    bool SetValueIfNamed(const std::wstring& name, const std::wstring& value) override;
    bool AddToAttributeList(host::AttributeList& list) override;

private:
    const NorlaValueRule& rule_;
    std::optional<host::AttributeValue> lastValue_; // the value currentValue_ was written from
};

// A named attribute class over a rule of the table in NorlaValueRules.cpp.
#define NORLA_SINGLE_VALUE_ATTR(ClassName)                                                                   \
    class ClassName : public NorlaSingleValueAttr                                                            \
    {                                                                                                        \
    public:                                                                                                  \
        explicit ClassName(NorlaStyle* style);                                                               \
    };
