/*
 * Answers which font faces the application offers and keeps the list of families in each document.
 * ApplicationFonts searches a fixed table of faces, with the system's font list as a second source
 * for IsInstalled. DocumentFonts stores each family as an object under the document root, whose
 * object name is the family name, and finds it by a linear search over those objects. Name
 * comparisons are exact, including case.
 */
#include "host/text/TextFonts.h"

#include "host/model/LayoutIds.h"

#include <juce_graphics/juce_graphics.h>

#include <set>

namespace host
{
namespace
{
const juce::Identifier fontFamilyType{"FontFamily"};
// The style name that GetFullName leaves out.
constexpr const wchar_t* kRegular = L"Book";

bool Contains(const std::wstring& text, const wchar_t* part)
{
    return text.find(part) != std::wstring::npos;
}
} // namespace

std::wstring FontFace::GetFullName() const
{
    return style == kRegular ? family : family + L" " + style;
}

bool FontFace::IsBold() const
{
    // The flags come from the style's name alone, so "Bold Oblique" is both bold and italic.
    return Contains(style, L"Bold");
}

bool FontFace::IsItalic() const
{
    return Contains(style, L"Italic") || Contains(style, L"Oblique");
}

const std::vector<FontFace>& ApplicationFonts::GetFaces()
{
    // The first entry is what GetDefault returns, so the order matters there.
    static const std::vector<FontFace> faces = {
        {L"DejaVu Sans", kRegular},        {L"DejaVu Sans", L"Bold"},
        {L"DejaVu Sans", L"Oblique"},      {L"DejaVu Sans", L"Bold Oblique"},
        {L"DejaVu Serif", kRegular},       {L"DejaVu Serif", L"Bold"},
        {L"DejaVu Serif", L"Italic"},      {L"DejaVu Serif", L"Bold Italic"},
        {L"DejaVu Sans Mono", kRegular},   {L"DejaVu Sans Mono", L"Bold"},
        {L"DejaVu Sans Mono", L"Oblique"}, {L"DejaVu Sans Mono", L"Bold Oblique"},
    };
    return faces;
}

FontFace ApplicationFonts::GetDefault()
{
    return GetFaces().front();
}

std::optional<FontFace> ApplicationFonts::Find(const std::wstring& family, const std::wstring& style)
{
    for (const FontFace& face : GetFaces())
        if (face.family == family && face.style == style)
            return face;
    return std::nullopt;
}

std::optional<FontFace> ApplicationFonts::FindByFullName(const std::wstring& fullName)
{
    for (const FontFace& face : GetFaces())
        if (face.GetFullName() == fullName)
            return face;
    return std::nullopt;
}

bool ApplicationFonts::HasFamily(const std::wstring& family)
{
    for (const FontFace& face : GetFaces())
        if (face.family == family)
            return true;
    return false;
}

bool ApplicationFonts::IsInstalled(const std::wstring& family)
{
    // The application's own table is asked first, so its families never cause the system list to
    // be read.
    if (HasFamily(family))
        return true;
    // Filled on the first call that gets here and kept for the life of the process: fonts
    // installed later are not seen until a restart.
    static const std::set<std::wstring> system = []
    {
        std::set<std::wstring> names;
        for (const juce::String& name : juce::Font::findAllTypefaceNames())
            names.insert(name.toWideCharPointer());
        return names;
    }();
    return system.contains(family);
}

UID DocumentFonts::FindFamily(const Document& doc, const std::wstring& family)
{
    for (UID uid : GetFamilies(doc))
        if (GetFamilyName(doc, uid) == family)
            return uid;
    return kInvalidUID;
}

UID DocumentFonts::GetFamily(Document& doc, const std::wstring& family, bool add)
{
    UID uid = FindFamily(doc, family);
    // Searching first keeps one object per name. An empty name is never added, so the result is
    // then kInvalidUID if the search found nothing.
    if (uid == kInvalidUID && add && !family.empty())
    {
        uid = doc.CreateObject(Database::kRootUID, fontFamilyType);
        doc.SetObjectName(uid, family);
    }
    return uid;
}

std::vector<UID> DocumentFonts::GetFamilies(const Document& doc)
{
    return layout::ObjectsOfType(doc, Database::kRootUID, fontFamilyType);
}

bool DocumentFonts::IsFamily(const Document& doc, UID uid)
{
    return doc.Find(uid).hasType(fontFamilyType);
}

std::wstring DocumentFonts::GetFamilyName(const Document& doc, UID family)
{
    // Empty for a UID that is not a family, so other objects' names are not taken for fonts.
    return IsFamily(doc, family) ? doc.GetObjectName(family) : std::wstring();
}
} // namespace host
