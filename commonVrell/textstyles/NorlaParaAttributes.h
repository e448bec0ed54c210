#pragma once
// Paragraph attributes of one value: style name, indents and spaces, drop caps, alignment, the
// grid switches and the paragraph border.

#include "commonVrell/textstyles/NorlaSingleValueAttr.h"

NORLA_SINGLE_VALUE_ATTR(NorlaPAlignAttr)
NORLA_SINGLE_VALUE_ATTR(NorlaPLIndentAttr)
NORLA_SINGLE_VALUE_ATTR(NorlaPRIndentAttr)
NORLA_SINGLE_VALUE_ATTR(NorlaPFLIndentAttr)
NORLA_SINGLE_VALUE_ATTR(NorlaPLLIndentAttr)
NORLA_SINGLE_VALUE_ATTR(NorlaPSAfterAttr)
NORLA_SINGLE_VALUE_ATTR(NorlaPSBeforeAttr)
NORLA_SINGLE_VALUE_ATTR(NorlaPDCCharsAttr)
NORLA_SINGLE_VALUE_ATTR(NorlaPDCLinesAttr)
NORLA_SINGLE_VALUE_ATTR(NorlaPBLineAttr)
NORLA_SINGLE_VALUE_ATTR(NorlaPAlignBLineAttr)
NORLA_SINGLE_VALUE_ATTR(NorlaPAlignOFLAttr)

// The name of the paragraph style at the index; applied by its style, by name.
class NorlaPStyleNameAttr : public NorlaAttributes
{
public:
    explicit NorlaPStyleNameAttr(NorlaStyle* style);
    bool Export(uint32_t textIndex, xercesc::DOMDocument* document, xercesc::DOMNode* parent) override;
    bool SetValueIfNamed(const std::wstring& name, const std::wstring& value) override;
};

// The border's colour, written only while the border is on; never applied.
class NorlaPBoderColorAttr : public NorlaAttributes
{
public:
    explicit NorlaPBoderColorAttr(NorlaStyle* style);
    bool Export(uint32_t textIndex, xercesc::DOMDocument* document, xercesc::DOMNode* parent) override;
    bool SetValueIfNamed(const std::wstring& name, const std::wstring& value) override;
};

// "on:" and the border's four stroke weights, or "off"; never applied.
class NorlaPBoderStrokeAttr : public NorlaAttributes
{
public:
    explicit NorlaPBoderStrokeAttr(NorlaStyle* style);
    bool Export(uint32_t textIndex, xercesc::DOMDocument* document, xercesc::DOMNode* parent) override;
    bool SetValueIfNamed(const std::wstring& name, const std::wstring& value) override;
};
