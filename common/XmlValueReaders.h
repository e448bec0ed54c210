#pragma once
// Small readers around parsed XML documents, and the text filter for characters XML 1.0 forbids.

#include <string>

#include <xercesc/dom/DOMElement.hpp>

// The attribute as a whole decimal int (white space around it allowed), else the default.
int GetXmlIntAttribute(const xercesc::DOMElement* element, const XMLCh* name, int defaultValue);
// The attribute read with WideToDouble in the "C" locale, else the default.
double GetXmlDoubleAttribute(const xercesc::DOMElement* element, const XMLCh* name, double defaultValue);
// Throws std::bad_cast unless the whole text (white space around it allowed) is one number.
double WideToDouble(const wchar_t* text, const std::string& localeName);
// Keeps the characters XML 1.0 allows and well-formed surrogate pairs; drops every other unit.
std::u16string SanitizeXmlText(const XMLCh* text);
