#pragma once
// The attributes of a content node that the writers read.

#include <cstdint>

#include <xercesc/dom/DOMElement.hpp>

// The node's "nodeid" as a whole number in the "C" locale; 0 when missing or not one number.
int32_t ContentNodeIdOf(const xercesc::DOMElement* element);
// True exactly when "nofixedimagewidth" is "true" (case matters).
bool ContentNodeHasNoFixedImageWidth(const xercesc::DOMElement* element);
