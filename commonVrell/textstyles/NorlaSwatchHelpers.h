#pragma once
// Colours between content XML and documents: the colour text ("#" and six upper-case hex digits
// of red, green and blue) of a swatch, and the swatch for a colour text, made as a named RGB
// swatch when the document has none of that colour.

#include "host/model/Document.h"

#include <cstdint>
#include <string>

std::wstring SwatchToHexColor(host::UID swatch, const host::Document* doc);
std::wstring ColourDataToHexColor(const host::Document& doc, host::UID colourSwatch);
host::UID FindOrCreateSwatchForRGB(host::Document* doc, uint32_t rgb);
host::UID FindOrCreateSwatch(host::Document* doc, const std::wstring& colour);
host::UID CreateRGBSwatch(const std::wstring& name, host::Document* doc, double red, double green,
                          double blue);
// The first plain colour swatch of that colour text; 0 when none.
host::UID FindDocumentSwatchByColour(const host::Document& doc, const std::wstring& colour);
