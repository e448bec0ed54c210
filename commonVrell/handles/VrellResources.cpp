/*
 * Finds swatches and text styles in a document, and creates a swatch when none has the wanted
 * name. A colour is turned into text such as #FF8000, which serves both as the swatch's name and
 * as the form in which colours are compared. The searches return kInvalidUID when the document
 * cannot be reached or nothing matches.
 */
#include "commonVrell/handles/VrellResources.h"

#include "commonVrell/handles/VrellHostGuards.h"

#include "host/text/TextStyles.h"

#include <fmt/format.h>
#include <fmt/xchar.h>

namespace
{
constexpr uint32_t kStyleValueAttribute = 0x1A418;
} // namespace

std::wstring FormatSwatchColor(uint32_t rgb)
{
    // Bits above the lower 24 are dropped, and the digits are upper case with leading zeros:
    // 0x0A80FF gives #0A80FF.
    return fmt::format(L"#{:02X}{:02X}{:02X}", (rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

host::UID FindSwatchByColor(const host::UIDRef& document, const std::wstring& colour)
{
    const host::Document* doc = DocumentOf(document);
    if (doc == nullptr)
        return host::kInvalidUID;
    // Compares text with FormatSwatchColor's output, so a colour passed in lower case or without
    // the # finds nothing.
    for (host::UID swatch : host::Swatches::GetSwatches(*doc))
        if (FormatSwatchColor(host::Swatches::GetColour(*doc, swatch)) == colour)
            return swatch;
    return host::kInvalidUID;
}

host::UID FindOrMakeColourSwatch(const host::UIDRef& document, uint32_t rgb)
{
    host::Document* doc = DocumentOf(document);
    if (doc == nullptr)
        return host::kInvalidUID;
    const std::wstring name = FormatSwatchColor(rgb);
    // The search goes by name alone; a swatch of that name is returned whatever colour it now
    // holds.
    if (host::UID found = host::Swatches::FindByName(*doc, name); found != host::kInvalidUID)
        return found;
    return host::Swatches::CreateSwatch(*doc, name, rgb);
}

host::UID FindStyleByName(const host::UIDRef& styleRoot, const std::wstring& name, int value)
{
    const host::Document* doc = DocumentOf(styleRoot);
    if (doc == nullptr || !host::TextStyles::IsGroup(*doc, styleRoot.uid))
        return host::kInvalidUID;
    for (host::UID child : host::TextStyles::GetChildren(*doc, styleRoot.uid))
    {
        if (host::TextStyles::IsStyle(*doc, child))
        {
            // A prefix test: "Body" also accepts "Body Text", and an empty name accepts every
            // style.
            if (host::TextStyles::GetName(*doc, child).rfind(name, 0) != 0)
                continue;
            const auto attribute = host::TextStyles::GetIntAttribute(*doc, child, kStyleValueAttribute);
            if (attribute ? *attribute == value : value == 1)
                return child;
        }
        else if (host::UID found = FindStyleByName({styleRoot.database, child}, name, value);
                 found != host::kInvalidUID)
            return found;
    }
    return host::kInvalidUID;
}
