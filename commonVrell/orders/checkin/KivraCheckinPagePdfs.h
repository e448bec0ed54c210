#pragma once
// The page PDFs of a check-in: the presets the synchronisation names for each page, installed
// locally; one PDF per page with its preset, an optimised low-resolution copy when the session
// asks for one, and one per alternative preset, each described in the check-in command. The
// files made are deleted when the check-in is done with them, or with this object.

#include "commonVrell/orders/checkin/KivraODepositarPaginaRun.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

class KivraDocument;
class SDInfoSyncDocPages;

class KivraCheckinPagePdfs
{
public:
    // A PDF export preset the server names for a page.
    struct PresetEntry
    {
        int32_t id = 0; // 0: no PDF with a server preset
        std::wstring name;
        int32_t version = 0;
        bool eiBound = false; // the PDF is made only when the page's EI is checked in
        friend bool operator==(const PresetEntry&, const PresetEntry&) = default;
    };

    KivraCheckinPagePdfs() = default;
    ~KivraCheckinPagePdfs() { DeleteFiles(); }
    KivraCheckinPagePdfs(const KivraCheckinPagePdfs&) = delete;
    KivraCheckinPagePdfs& operator=(const KivraCheckinPagePdfs&) = delete;

    // Keeps the presets of one synchronised page and installs them; false, with the order's
    // error set, when one cannot be installed.
    bool TakePresets(KivraCheckinRun& run, const SDInfoSyncDocPages& answer);
    // Makes the PDFs of the pages checked in (of every page when allPages) from the saved
    // document; false, with the order's error set, when one could not be made.
    bool Make(KivraCheckinRun& run, KivraDocument& document, const std::wstring& documentPath,
              const std::set<int32_t>& pages, const std::set<int32_t>& eis, bool allPages);

    const std::vector<std::wstring>& Files() const { return files_; }
    void DeleteFiles();

private:
    std::vector<std::wstring> files_;
    std::map<int32_t, PresetEntry> pagePresets_;
    std::map<int32_t, std::vector<PresetEntry>> alternativePresets_;
    std::map<int32_t, std::wstring> exportTexts_;
};
