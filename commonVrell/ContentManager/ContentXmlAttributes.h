#pragma once
// Setting the attributes of content and package XML in their written forms: text as given,
// whole numbers in decimal, reals with six decimals (content_xml::Decimal).

#include "commonVrell/ContentManager/ContentXmlFormat.h"

#include "common/NorlaXMLChConv.h"

#include <cstdint>
#include <string>

#include <xercesc/dom/DOMElement.hpp>

namespace content_xml
{
inline void SetText(xercesc::DOMElement* element, const char16_t* name, const std::wstring& value)
{
    element->setAttribute(name, NorlaXMLChConv(value).GetXMLCh());
}
inline void SetInt(xercesc::DOMElement* element, const char16_t* name, int64_t value)
{
    SetText(element, name, std::to_wstring(value));
}
inline void SetReal(xercesc::DOMElement* element, const char16_t* name, double value)
{
    SetText(element, name, Decimal(value));
}
} // namespace content_xml
