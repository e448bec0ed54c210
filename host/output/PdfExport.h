#pragma once
// PDF export of one page through MuPDF's document writer: the page's content as vector fills,
// strokes and text (in the pinned font) and its placed images, honouring a PDF preset's page
// compression and image resolution.

#include "host/model/Document.h"
#include "host/output/PdfPresets.h"

#include <map>
#include <string>

namespace host
{
// What an export command carries beyond its preset: the text its page list was given (written as
// the PDF's subject) and settings of its preferences by number (written as the document
// information entries "ExportSetting<n>"), so that a reader of the file sees how it was made.
struct TARVO_HOST_API PdfExportRequest
{
    std::wstring pageText;
    std::map<int, int> settings;
};

class TARVO_HOST_API PdfExport
{
public:
    // Writes a one-page PDF of the page's size to the file (a temporary file renamed into
    // place). Throws HostError naming what failed.
    static void ExportPage(const Document& doc, UID page, const PdfPreset& preset, const juce::File& file,
                           const PdfExportRequest& request = {});
};
} // namespace host
