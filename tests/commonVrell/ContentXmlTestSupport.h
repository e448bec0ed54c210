#pragma once
// Reading what the content XML writer wrote: the children of an element as one line each, with
// the text-style instructions left out (they belong to the text styles' own tests), and the
// same element serialised for golden files.

#include <string>
#include <vector>

#include <xercesc/dom/DOMElement.hpp>

namespace content_xml_test
{
// Each child of the element: a text node as its text (a paragraph end as "\r"), an instruction
// as "?TARGET data", an element as "<NAME" followed by " name=value" per attribute in order.
std::vector<std::string> Nodes(const xercesc::DOMElement* parent);
// The element with the text-style instructions removed, serialised as UTF-8 with each
// instruction and element on a line of its own.
std::string GoldenText(xercesc::DOMElement* parent);
// The golden file's text; empty when missing.
std::string ReadGolden(const std::string& name);
// Whether the text parses as XML.
bool ParsesBack(const std::string& text);
} // namespace content_xml_test
