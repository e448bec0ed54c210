/*
 * Converts document swatches to #RRGGBB text and finds or creates a swatch for such text. Colours
 * are compared as that text, so two swatches match when they round to the same three bytes,
 * whatever their colour space. FindOrCreateSwatch tries its own naming scheme first, then any
 * plain colour swatch of the document, and creates one last.
 */
#include "commonVrell/textstyles/NorlaSwatchHelpers.h"

#include "host/text/TextStyles.h"

#include <fmt/format.h>
#include <fmt/xchar.h>

namespace
{
// Stands in for a missing swatch, one that is not a plain colour, or a failed conversion, so this
// result does not prove the swatch is black.
constexpr const wchar_t* kBlack = L"#000000";

bool IsPlainColour(const host::Document& doc, host::UID uid)
{
    return host::Swatches::IsSwatch(doc, uid) &&
           host::Swatches::GetKind(doc, uid) == host::SwatchKind::Colour;
}

// Reads two hex digits as a fraction of 255: at 3 in #FF8000 it takes 80, which is 128 / 255. The
// caller checks the digits first, as stoi throws on text that is no number.
double HexPair(const std::wstring& text, size_t at)
{
    return std::stoi(text.substr(at, 2), nullptr, 16) / 255.0;
}
} // namespace

std::wstring SwatchToHexColor(host::UID swatch, const host::Document* doc)
{
    if (swatch == host::kInvalidUID || doc == nullptr || !IsPlainColour(*doc, swatch))
        return kBlack;
    return ColourDataToHexColor(*doc, swatch);
}

std::wstring ColourDataToHexColor(const host::Document& doc, host::UID colourSwatch)
{
    const auto rgb = host::Swatches::ConvertToRGB(host::Swatches::GetSpace(doc, colourSwatch),
                                                  host::Swatches::GetComponents(doc, colourSwatch));
    if (!rgb)
        return kBlack;
    // Truncated as the host does; the tolerance of a thousandth of a level absorbs the rounding of
    // components stored as text and of the conversions between colour spaces (Lab white comes back
    // a hair under 1).
    const auto byte = [](double c) { return static_cast<int>(c * 255.0 + 1e-3); };
    // A component of 0.5 gives 127.501, cut to 127 and written 7F; 0.999999 gives 255.0007 and is
    // written FF.
    return fmt::format(L"#{:02X}{:02X}{:02X}", byte((*rgb)[0]), byte((*rgb)[1]), byte((*rgb)[2]));
}

host::UID FindOrCreateSwatchForRGB(host::Document* doc, uint32_t rgb)
{
    // The top byte of rgb is ignored. Upper-case digits match the text ColourDataToHexColor
    // writes, which the comparisons need.
    return FindOrCreateSwatch(
        doc, fmt::format(L"#{:02X}{:02X}{:02X}", (rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF));
}

host::UID FindOrCreateSwatch(host::Document* doc, const std::wstring& colour)
{
    if (doc == nullptr)
        return host::kInvalidUID;
    std::wstring candidate = fmt::format(L"Zemtek {}", colour);
    for (int counter = 1;; ++counter)
    {
        // Ends with a swatch of this name and colour, or with a free name. If the plain name is
        // taken by another colour, the suffixes (1), (2) and so on are tried.
        const host::UID named = host::Swatches::FindByName(*doc, candidate);
        if (named == host::kInvalidUID)
            break;
        if (SwatchToHexColor(named, doc) == colour)
            return named;
        candidate = fmt::format(L"Zemtek {} ({:d})", colour, counter);
    }
    if (const host::UID existing = FindDocumentSwatchByColour(*doc, colour); existing != host::kInvalidUID)
        return existing;
    // Makes sure HexPair gets only hex digits at 1, 3 and 5. Text of another form gives a white
    // swatch.
    const bool isHex = colour.size() == 7 && colour[0] == L'#' &&
                       colour.find_first_not_of(L"0123456789ABCDEFabcdef", 1) == std::wstring::npos;
    if (!isHex)
        return CreateRGBSwatch(candidate, doc, 1.0, 1.0, 1.0);
    return CreateRGBSwatch(candidate, doc, HexPair(colour, 1), HexPair(colour, 3), HexPair(colour, 5));
}

host::UID CreateRGBSwatch(const std::wstring& name, host::Document* doc, double red, double green,
                          double blue)
{
    if (doc == nullptr)
        return host::kInvalidUID;
    // An existing name is returned whatever its colour, so a caller who needs this exact colour
    // must pass a free name.
    if (const host::UID existing = host::Swatches::FindByName(*doc, name); existing != host::kInvalidUID)
        return existing;
    return host::Swatches::CreateColour(*doc, name, host::ColourSpace::RGB, {red, green, blue});
}

host::UID FindDocumentSwatchByColour(const host::Document& doc, const std::wstring& colour)
{
    // The kind is checked first, as ColourDataToHexColor reads components without checking. The
    // first match in document order wins.
    for (host::UID swatch : host::Swatches::GetSwatches(doc))
        if (IsPlainColour(doc, swatch) && ColourDataToHexColor(doc, swatch) == colour)
            return swatch;
    return host::kInvalidUID;
}
