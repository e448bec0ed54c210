/*
 * The document is searched before the application, so a language it already has is not added
 * again.
 */
#include "commonVrell/textstyles/NorlaLanguageLookup.h"

#include "host/text/Languages.h"

host::UID FindDocumentLanguageById(host::Document& doc, uint16_t languageId)
{
    if (const host::UID uid = host::Languages::FindInDocument(doc, languageId); uid != host::kInvalidUID)
        return uid;
    if (const auto language = host::Languages::FindApplicationLanguage(languageId))
        return host::Languages::AddToDocument(doc, *language);
    // Neither the document nor the application has the language; the document is left unchanged,
    // and a caller has to test for this value.
    return host::kInvalidUID;
}

host::UID FindDocumentLanguageByName(host::Document& doc, const std::wstring& name)
{
    if (const host::UID uid = host::Languages::FindInDocument(doc, name); uid != host::kInvalidUID)
        return uid;
    if (const auto language = host::Languages::FindApplicationLanguage(name))
        return host::Languages::AddToDocument(doc, *language);
    return host::kInvalidUID;
}
