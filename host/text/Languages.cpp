/*
 * Keeps the fixed list of languages the application offers and the language objects of a document.
 * AddToDocument copies a name and an ID into an object under the root, and the lookups by ID or
 * name read the objects back through Get. Both kinds of lookup compare exactly and return the
 * first match.
 */
#include "host/text/Languages.h"

#include "host/model/LayoutIds.h"

namespace host
{
namespace
{
const juce::Identifier languageType{"Language"};
const juce::Identifier languageId{"languageId"};
} // namespace

const std::vector<Language>& Languages::GetApplicationLanguages()
{
    // Built once, on the first call, and kept until the program ends, so the returned reference
    // stays valid.
    static const std::vector<Language> languages = {
        {L"English: USA", 0x010D},
        {L"English: Canadian", 0x020D},
        {L"English: UK", 0x040D},
        {L"French", 0x0112},
        {L"French: Canadian", 0x0312},
        {L"Catalan", 0x0007},
        {L"German: 2006 Reform", 0x0113},
        {L"Portuguese", 0x0120},
        {L"Portuguese: Brazilian", 0x0220},
        {L"Spanish", 0x0126},
        {L"Swedish", 0x0127},
        {L"Italian", 0x011B},
    };
    return languages;
}

std::optional<Language> Languages::FindApplicationLanguage(uint16_t id)
{
    for (const Language& language : GetApplicationLanguages())
        if (language.id == id)
            return language;
    return std::nullopt;
}

std::optional<Language> Languages::FindApplicationLanguage(const std::wstring& name)
{
    for (const Language& language : GetApplicationLanguages())
        if (language.name == name)
            return language;
    return std::nullopt;
}

// Adds an object on every call, even if the document has the language already. Call FindInDocument
// first to avoid a second entry.
UID Languages::AddToDocument(Document& doc, const Language& language)
{
    const UID uid = doc.CreateObject(Database::kRootUID, languageType);
    doc.SetObjectName(uid, language.name);
    doc.SetProperty(uid, languageId, static_cast<int>(language.id));
    return uid;
}

std::vector<UID> Languages::GetDocumentLanguages(const Document& doc)
{
    return layout::ObjectsOfType(doc, Database::kRootUID, languageType);
}

UID Languages::FindInDocument(const Document& doc, uint16_t id)
{
    for (UID uid : GetDocumentLanguages(doc))
        if (Get(doc, uid).id == id)
            return uid;
    return kInvalidUID;
}

UID Languages::FindInDocument(const Document& doc, const std::wstring& name)
{
    for (UID uid : GetDocumentLanguages(doc))
        if (Get(doc, uid).name == name)
            return uid;
    return kInvalidUID;
}

bool Languages::IsLanguage(const Document& doc, UID uid)
{
    return uid != kInvalidUID && doc.Find(uid).hasType(languageType);
}

Language Languages::Get(const Document& doc, UID language)
{
    // The ID is stored as an int and narrowed back to 16 bits: 0x0312 is stored as 786 and read as
    // 0x0312. A language without the property gets ID 0.
    return {doc.GetObjectName(language),
            static_cast<uint16_t>(static_cast<int>(doc.Find(language).getProperty(languageId, 0)))};
}
} // namespace host
