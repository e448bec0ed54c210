#pragma once
// Fonts: the application's installed faces (the DejaVu families) and each document's font list,
// the families its text uses, each an object whose UID text attributes hold. A family the
// application does not have stays in the document's list and is reported not available.

#include "host/model/Document.h"

#include <optional>
#include <string>
#include <vector>

namespace host
{
struct TARVO_HOST_API FontFace
{
    std::wstring family;
    std::wstring style;
    // "DejaVu Sans Bold": the family, then the style unless it is the regular one.
    std::wstring GetFullName() const;
    bool IsBold() const;
    bool IsItalic() const;
    friend bool operator==(const FontFace&, const FontFace&) = default;
};

class TARVO_HOST_API ApplicationFonts
{
public:
    static const std::vector<FontFace>& GetFaces();
    static FontFace GetDefault();
    static std::optional<FontFace> Find(const std::wstring& family, const std::wstring& style);
    static std::optional<FontFace> FindByFullName(const std::wstring& fullName);
    static bool HasFamily(const std::wstring& family);
    // A family the application has, or one the system's font list holds (read once): text in
    // any other has a missing font.
    static bool IsInstalled(const std::wstring& family);
};

class TARVO_HOST_API DocumentFonts
{
public:
    // The family's object in the document's font list; made when missing and `add` is set.
    static UID GetFamily(Document& doc, const std::wstring& family, bool add);
    static UID FindFamily(const Document& doc, const std::wstring& family);
    static std::vector<UID> GetFamilies(const Document& doc);
    static bool IsFamily(const Document& doc, UID uid);
    static std::wstring GetFamilyName(const Document& doc, UID family);
};
} // namespace host
