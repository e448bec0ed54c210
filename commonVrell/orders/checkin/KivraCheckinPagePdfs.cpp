/*
 * Exports the page PDFs of a check-in and describes them in its command. TakePresets runs first,
 * once for each synchronised page, and fills maps keyed by page id; Make then reads those maps
 * while it walks the document's pages. The paths gather in files_, which Files() hands out for the
 * upload and DeleteFiles() uses to remove the files from disk, at the latest when the object is
 * destroyed.
 */
#include "commonVrell/orders/checkin/KivraCheckinPagePdfs.h"

#include "commonVrell/document/KivraDocument.h"
#include "commonVrell/document/KivraPage.h"
#include "commonVrell/document/WorkflowSeams.h"
#include "commonVrell/orders/KivraOrden.h"
#include "commonVrell/orders/NorlaPDFPresetManager.h"
#include "commonVrell/orders/checkin/KivraODepositarPagina.h"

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
// These values go out in the preview records, so renumbering them changes what the server
// receives.
enum PdfKind : int32_t
{
    kPagePdf = 1,
    kAlternativePdf = 2,
    kOptimisedPdf = 3,
};

void Describe(SCCheckIn& checkIn, int32_t pageId, int32_t docId, int32_t kind, int32_t presetId,
              const fs::path& file)
{
    SDPagePreviewInfo preview;
    preview.Set(SDPagePreviewInfo::PageId, pageId);
    preview.Set(SDPagePreviewInfo::DocumentId, docId);
    preview.Set(SDPagePreviewInfo::PdfKind, kind);
    preview.Set(SDPagePreviewInfo::PresetId, presetId);
    // The record carries the bare file name, without the local folder.
    preview.Set(SDPagePreviewInfo::FileName, PathToWide(file.filename()));
    checkIn.Append(SCCheckIn::PagePreviews, preview);
}
} // namespace

bool KivraCheckinPagePdfs::Make(KivraCheckinRun& run, KivraDocument& document,
                                const std::wstring& documentPath, const std::set<int32_t>& pages,
                                const std::set<int32_t>& eis, bool allPages)
{
    const TarvoLoginData& login = TarvoLoginData::Instance();
    // With the flag off no PDF is made and that counts as success, so files_ gains nothing.
    if (!login.GetCheckInWorkflowFlag())
        return true;
    const fs::path folder = WideToPath(run.repository.GetPDFPath());
    const std::wstring stem = PathToWide(WideToPath(documentPath).stem());
    // Sets the order's error and returns false, so that a failing export can leave Make in one
    // statement.
    const auto failed = [&run](const KivraPage& page, int32_t pageId, const std::wstring& preset)
    {
        run.order.SetError(ERR_INDESIGN,
                           fmt::format(L"Error generando preview de pagina. pagina {:d}, id={:d} Preset: {}",
                                       page.GetPageNumber(), pageId, preset));
        return false;
    };

    std::vector<KivraPage> documentPages;
    document.GetPages(documentPages);
    for (const KivraPage& page : documentPages)
    {
        const int32_t pageId = page.GetPageId();
        if (!allPages && !pages.contains(pageId))
            continue;
        // For a page that was never synchronised, operator[] adds an empty entry: id 0 and not
        // bound to an EI. Neither the main export nor the alternatives below then produce
        // anything.
        const PresetEntry preset = pagePresets_[pageId];
        // This skips the alternatives as well; TakePresets gives them the same eiBound value as
        // the page's own preset.
        if (preset.eiBound && !eis.contains(page.GetEIId()))
            continue;
        const std::wstring& exportText = exportTexts_[pageId];
        const std::wstring baseStem = fmt::format(L"{}_{:d}", stem, pageId);
        if (preset.id != 0)
        {
            std::wstring name = preset.name;
            if (name.empty())
            {
                // The flag lives in the run, so the warning is given once however many pages lack
                // a preset name.
                if (!run.presetWarningGiven)
                    run.order.SetError(KivraODepositarPagina::kWarningCode,
                                       L"There was no preset for some of the page. We have generated the PDF "
                                       L"with some local preset.");
                run.presetWarningGiven = true;
                name = NorlaPDFPresetManager::GetDefaultPresetName();
            }
            // With the document stem "Front" and page 42 the main file is Front_42.pdf, its
            // optimised copy Front_42LR.pdf, and the file of alternative preset 7
            // Front_42OP_(P7).pdf. The page id and preset id keep the names within one document
            // apart.
            const fs::path base = folder / WideToPath(baseStem + L".pdf");
            if (!page.ExportPDF(PathToWide(base), name, nullptr, nullptr, exportText))
                return failed(page, pageId, name);
            Describe(run.checkIn, pageId, run.docId, kPagePdf, preset.id, base);
            files_.push_back(PathToWide(base));
            // Zero means that no copy is wanted; another value is passed as both the resolution
            // and the quality.
            if (const int32_t optimise = login.GetPdfOptimizeValue(); optimise != 0)
            {
                // A copy that could not be made is neither listed nor described.
                const fs::path copy = folder / WideToPath(baseStem + L"LR.pdf");
                if (Workflow().optimizePdf(PathToWide(base), PathToWide(copy), optimise, optimise))
                {
                    files_.push_back(PathToWide(copy));
                    Describe(run.checkIn, pageId, run.docId, kOptimisedPdf, preset.id, copy);
                }
                else
                {
                    // A missing copy is only logged, because the full PDF already exists and the
                    // check-in can go on with it.
                    Logger::Instance().LogFormat(Logger::Warn, "No optimised copy of {}", base.string());
                }
            }
        }
        for (const PresetEntry& alternative : alternativePresets_[pageId])
        {
            const fs::path path =
                folder / WideToPath(fmt::format(L"{}OP_(P{:d}).pdf", baseStem, alternative.id));
            // Listed before the export, so that DeleteFiles also removes a file that a failed
            // export left half written.
            files_.push_back(PathToWide(path));
            if (!page.ExportPDF(PathToWide(path), alternative.name, nullptr, nullptr, exportText))
                return failed(page, pageId, alternative.name);
            Describe(run.checkIn, pageId, run.docId, kAlternativePdf, alternative.id, path);
        }
    }
    return true;
}

bool KivraCheckinPagePdfs::TakePresets(KivraCheckinRun& run, const SDInfoSyncDocPages& answer)
{
    const int32_t pageId = answer.Get(SDInfoSyncDocPages::PageId);
    const int32_t presetId = answer.Get(SDInfoSyncDocPages::PresetId);
    const bool eiBound = answer.Get(SDInfoSyncDocPages::EIBound);
    // A later answer for the same page replaces the earlier preset instead of adding to it.
    pagePresets_[pageId] = {presetId, answer.Get(SDInfoSyncDocPages::PresetName),
                            answer.Get(SDInfoSyncDocPages::PresetVersion), eiBound};
    exportTexts_[pageId] = answer.Get(SDInfoSyncDocPages::ExportText);
    std::vector<PresetEntry>& alternatives = alternativePresets_[pageId];
    // Emptied first, so that a page synchronised twice does not keep its old alternatives.
    alternatives.clear();
    for (int k = 0; k < answer.Count(SDInfoSyncDocPages::Presets); ++k)
    {
        SDPresetInfo preset;
        answer.GetElement(SDInfoSyncDocPages::Presets, k, preset);
        // The page's own preset may be in the list too, and would give a second PDF with the same
        // settings. With preset 7 and a list of 7 and 9, only 9 is kept.
        if (preset.Get(SDPresetInfo::Id) != presetId)
            alternatives.push_back({preset.Get(SDPresetInfo::Id), preset.Get(SDPresetInfo::Name),
                                    preset.Get(SDPresetInfo::Version), eiBound});
    }

    NorlaPDFPresetManager manager;
    // A preset without a name cannot be installed under one; its page gets a local preset.
    const PresetEntry& entry = pagePresets_[pageId];
    // Preset 0 and a preset without a name count as available without an install. For the nameless
    // one, Make falls back to the default local preset.
    bool available =
        presetId == 0 || entry.name.empty() || manager.InstallPreset(presetId, entry.name, entry.version);
    // Goes through the alternatives of all pages taken so far, not just this one. The assignment
    // inside the condition records the result: the break leaves the inner loop, and the test of
    // available then ends the outer one, so the first failed install stops the work and its text
    // becomes the order's error.
    for (auto it = alternativePresets_.begin(); available && it != alternativePresets_.end(); ++it)
        for (const PresetEntry& alternative : it->second)
            if (alternative.id != presetId &&
                !(available = manager.InstallPreset(alternative.id, alternative.name, alternative.version)))
                break;
    if (!available)
        run.order.SetError(ERR_INDESIGN, manager.GetErrorText());
    return available;
}

void KivraCheckinPagePdfs::DeleteFiles()
{
    for (const std::wstring& pdf : files_)
    {
        // The overload with an error code reports a failed removal without throwing, which matters
        // because the destructor calls this.
        std::error_code ignored;
        fs::remove(WideToPath(pdf), ignored);
    }
    // Clearing the list makes a repeated call, such as the one from the destructor, do nothing.
    files_.clear();
}
