#pragma once
// References the runtime reads past as if they were not there, found as each start tag is read:
// the element would be read as an empty value, and what it refers to set aside, with nothing said.
// The runtime reads "href" only in a SOAP 1.1 message, "ref" (or SOAP-ENC:ref) only in a SOAP 1.2
// one, and no attribute whose prefix no declaration binds: a reference written so is none to it.

#include <string>

struct soap;

// Of the start tag just read (its visible attributes, and what the runtime made of them): the
// reference the runtime leaves unread, in words; empty when there is none.
std::string UnreadReferenceOf(struct soap* context);
