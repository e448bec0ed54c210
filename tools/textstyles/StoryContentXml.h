#pragma once
// A story of a document as content XML and back, through the plug-in's own content XML writer
// (CNorlaKivraXMLGenerator) and text insertion (KivraContentUpdater): what an entity's content
// becomes when it is checked in, and what placing it does with it.

#include "host/model/Document.h"

#include <string>

#include <xercesc/dom/DOMDocument.hpp>
#include <xercesc/dom/DOMElement.hpp>

// A new DOM document whose root element, "Story", holds the whole story but its end character.
// The caller releases it.
xercesc::DOMDocument* WriteStoryContentXml(host::Document& doc, host::UID story);
// UTF-8 text, with TAB, LF and CR written as character references as in the entities' files.
std::string SerialiseContentXml(const xercesc::DOMDocument& dom);
// Inserts the element's content at the start of the story, as the content palette places a text
// node; throws std::runtime_error when a run cannot be inserted or a value is not a number (the
// insertion stops there).
void InsertStoryContentXml(host::Document& doc, host::UID story, const xercesc::DOMElement& content);
