// The page PDFs of a check-in: one per page with the preset the server named for it, an
// optimised low-resolution copy when the session asks for one, and one per alternative preset.
#include "commonVrell/orders/checkin/KivraODepositarPagina.h"

#include "commonVrell/orders/checkin/KivraODepositarPaginaRun.h"
#include "commonVrell/orders/NorlaPDFPresetManager.h"
#include "commonVrell/orders/WorkflowSeams.h"

#include "common/SCErrorTypes.h"
#include "soap/records/SyncRecords.h"
#include "soap/session/TarvoLoginData.h"

#include "common/Logger.h"
#include "common/TextConversions.h"

#include <fmt/xchar.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace
{
enum PdfKind : int32_t
{
    kPagePdf = 1,
    kAlternativePdf = 2,
    kOptimisedPdf = 3,
};

// Adds one PDF to the check-in command. The record carries the bare file name without its folder,
// and callers add it after the file has been made, so the command does not name a PDF whose export
// failed.
void Describe(SCCheckIn& checkIn, int32_t pageId, int32_t docId, int32_t kind, int32_t presetId,
              const fs::path& file)
{
    SDPagePreviewInfo preview;
    preview.Set(SDPagePreviewInfo::PageId, pageId);
    preview.Set(SDPagePreviewInfo::DocumentId, docId);
    preview.Set(SDPagePreviewInfo::PdfKind, kind);
    preview.Set(SDPagePreviewInfo::PresetId, presetId);
    preview.Set(SDPagePreviewInfo::FileName, PathToWide(file.filename()));
    checkIn.Append(SCCheckIn::PagePreviews, preview);
}
} // namespace

// Walks the document's pages in their own order and answers true at once when the session's flag
// is off. The first failed export sets ERR_INDESIGN with the page and preset and ends the loop;
// PDFs made before it stay in the list.
bool KivraODepositarPagina::MakePagePdfs(RunState& run)
{
    const TarvoLoginData& login = TarvoLoginData::Instance();
    if (!login.GetCheckInWorkflowFlag())
        return true;
    const fs::path folder = WideToPath(run.repository.GetPDFPath());
    const std::wstring stem = PathToWide(WideToPath(documentPath_).stem());
    const auto failed = [this](const KivraPage& page, int32_t pageId, const std::wstring& preset)
    {
        SetError(ERR_INDESIGN,
                 fmt::format(L"Error generando preview de pagina. pagina {:d}, id={:d} Preset: {}",
                             page.GetPageNumber(), pageId, preset));
        return false;
    };

    std::vector<KivraPage> pages;
    document_.GetPages(pages);
    for (const KivraPage& page : pages)
    {
        const int32_t pageId = page.GetPageId();
        if (!allPages_ && !pages_.contains(pageId))
            continue;
        const PresetEntry preset = pagePresets_[pageId];
        // A preset bound to the entity counts just when the page's entity is part of this
        // check-in. Otherwise the whole page is passed over, its alternative presets included.
        if (preset.eiBound && !eis_.contains(page.GetEIId()))
            continue;
        const std::wstring& exportText = exportTexts_[pageId];
        const std::wstring baseStem = fmt::format(L"{}_{:d}", stem, pageId);
        // An id of 0 means no page PDF and no optimised copy, yet the alternatives below are still
        // made.
        if (preset.id != 0)
        {
            std::wstring name = preset.name;
            if (name.empty())
            {
                // If pages 41 and 42 both lack a preset name, the warning is set once and both are
                // exported with the local default. The code is a warning, so the loop goes on, and
                // the record still carries the server's preset id.
                if (!run.presetWarningGiven)
                    SetError(kWarningCode,
                             L"There was no preset for some of the page. We have generated the PDF "
                             L"with some local preset.");
                run.presetWarningGiven = true;
                name = NorlaPDFPresetManager::GetDefaultPresetName();
            }
            // For a document named front and page 41 this gives front_41.pdf, its optimised copy
            // is front_41LR.pdf, and an alternative preset 7 gives front_41OP_(P7).pdf. The page
            // id and preset id keep the names apart in the one folder.
            const fs::path base = folder / WideToPath(baseStem + L".pdf");
            if (!page.ExportPDF(PathToWide(base), name, nullptr, nullptr, exportText))
                return failed(page, pageId, name);
            Describe(run.checkIn, pageId, run.docId, kPagePdf, preset.id, base);
            pdfFiles_.push_back(PathToWide(base));
            // A value of 0 turns the copy off. Any other value is passed on for both optimisation
            // arguments, and a failure is logged without stopping the check-in.
            if (const int32_t optimise = login.GetPdfOptimizeValue(); optimise != 0)
            {
                // A copy that could not be made is neither listed nor described.
                const fs::path copy = folder / WideToPath(baseStem + L"LR.pdf");
                if (Workflow().optimizePdf(PathToWide(base), PathToWide(copy), optimise, optimise))
                {
                    pdfFiles_.push_back(PathToWide(copy));
                    Describe(run.checkIn, pageId, run.docId, kOptimisedPdf, preset.id, copy);
                }
                else
                {
                    Logger::Instance().LogFormat(Logger::Warn, "No optimised copy of {}", base.string());
                }
            }
        }
        for (const PresetEntry& alternative : alternativePresets_[pageId])
        {
            const fs::path path =
                folder / WideToPath(fmt::format(L"{}OP_(P{:d}).pdf", baseStem, alternative.id));
            // Listed before the export, unlike the page PDF above, so a partly written file is in
            // the list even when the export fails.
            pdfFiles_.push_back(PathToWide(path));
            if (!page.ExportPDF(PathToWide(path), alternative.name, nullptr, nullptr, exportText))
                return failed(page, pageId, alternative.name);
            Describe(run.checkIn, pageId, run.docId, kAlternativePdf, alternative.id, path);
        }
    }
    return true;
}
