#pragma once
// Resources of the host's document: colour swatches and character styles by name.

#include "commonVrell/handles/VrellObject.h"

#include <cstdint>
#include <string>

std::wstring FormatSwatchColor(uint32_t rgb);
host::UID FindSwatchByColor(const host::UIDRef& document, const std::wstring& colour);
// Depth first from the style root group: the first style whose name begins with the name and
// whose attribute 0x1A418 equals the value (a style without it matches only value 1).
host::UID FindStyleByName(const host::UIDRef& styleRoot, const std::wstring& name, int value);
// The document swatch named after the colour, made when missing; 0 when it cannot be.
host::UID FindOrMakeColourSwatch(const host::UIDRef& document, uint32_t rgb);
