#pragma once
// Languages of text: the application's list (name and 16-bit ID, primary language number in the
// low byte, sub-language number in the high byte) and each document's list, objects that text
// attributes refer to by UID. A document takes a language from the application when text needs it.

#include "host/model/Document.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace host
{
struct Language
{
    std::wstring name;
    uint16_t id = 0;
    friend bool operator==(const Language&, const Language&) = default;
};

class TARVO_HOST_API Languages
{
public:
    static const std::vector<Language>& GetApplicationLanguages();
    static std::optional<Language> FindApplicationLanguage(uint16_t id);
    static std::optional<Language> FindApplicationLanguage(const std::wstring& name);

    static UID AddToDocument(Document& doc, const Language& language);
    static std::vector<UID> GetDocumentLanguages(const Document& doc);
    static UID FindInDocument(const Document& doc, uint16_t id);
    static UID FindInDocument(const Document& doc, const std::wstring& name);
    static bool IsLanguage(const Document& doc, UID uid);
    static Language Get(const Document& doc, UID language);
};
} // namespace host
