#pragma once
// PDF export of one page through MuPDF's document writer: the page's content as vector fills,
// strokes and text (in the pinned font) and its placed images, honouring a PDF preset's page
// compression and image resolution.

#include "host/model/Document.h"
#include "host/output/PdfPresets.h"

namespace host
{
class TARVO_HOST_API PdfExport
{
public:
    // Writes a one-page PDF of the page's size to the file (a temporary file renamed into
    // place). Throws HostError naming what failed.
    static void ExportPage(const Document& doc, UID page, const PdfPreset& preset, const juce::File& file);
};
} // namespace host
