#pragma once
// Languages of a document by ID or by name, taken from the application into the document when
// the document does not have them yet.

#include "host/model/Document.h"

#include <cstdint>
#include <string>

host::UID FindDocumentLanguageById(host::Document& doc, uint16_t languageId);
host::UID FindDocumentLanguageByName(host::Document& doc, const std::wstring& name);
