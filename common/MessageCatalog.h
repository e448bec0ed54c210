#pragma once
// The program's gettext runtime: text domains bound to a folder of GNU MO files
// (<folder>/<language>/LC_MESSAGES/<domain>.mo) or to one MO image in memory.
// All texts are UTF-8; one mutex guards everything.

#include <cstddef>
#include <string>

class MessageCatalog
{
public:
    // Sets the language, then rebinds `domain` to `folder` and makes it the current domain.
    static void Init(const char* folder, const char* domain, const char* language);
    static void UnloadDomain(const char* domain);
    // Null folder: no change. Empty folder: no binding. Returns the binding ("." when none).
    // Throws std::invalid_argument for a null or empty domain.
    static std::string BindTextDomain(const char* domain, const char* folder);
    // Null: no change; empty: back to "messages". Returns the current domain.
    static std::string TextDomain(const char* domain);
    // Parses the image (throwing std::runtime_error when malformed) and binds it to the domain.
    static void BindMemoryCatalog(const char* domain, const void* data, std::size_t size);

    // The first translation, or msgid itself. The result points into the catalogue or at msgid:
    // copy it at once.
    static const char* GetText(const char* msgid);
    // A null or empty domain means the current one; the context may be null or empty.
    static const char* DPGetText(const char* domain, const char* context, const char* msgid);
    static std::string GetTextString(const char* msgid);

    MessageCatalog() = delete;
};

// The UI text in the current catalogue, or the text itself. Null gives the empty text.
std::wstring TranslateText(const wchar_t* text);
std::wstring TranslateInContext(const char* domain, const wchar_t* context, const wchar_t* msgid);
