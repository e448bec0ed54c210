#pragma once
// The check-in of pages and information entities (EIs) of one open server document: asks the
// server where the objects go, validates the layout for it, synchronises the pages with the
// server, takes in a newer server version, keeps a numbered backup, makes the page PDFs with the
// server's presets, uploads the document, its content files and the PDFs, describes every EI,
// page and binary in one check-in command, then clears the local check-out and prunes old
// backups. Once the synchronisation has locked the document on the server, a run that completes
// no check-in unlocks it again, exactly once.
//
// Every way a run stops without checking in leaves an error code, except the user's own "No" in a
// dialog, which ends it as cancelled. The steps are spread over source files by concern: the run
// (KivraODepositarPagina.cpp), the validations (...Checks.cpp), the synchronisation, box check and
// backup (...Sync.cpp), the page PDFs (...Pdfs.cpp) and what is sent (...Send.cpp).

#include "commonVrell/document/KivraDocument.h"
#include "commonVrell/orders/KivraOrden.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class KivraODepositarPagina : public KivraOrden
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

    KivraODepositarPagina(bool signalWhenDone, bool revision, bool checkinLayout, bool checkinContent);
    // Deletes the page PDFs and the editor package that are still on disk.
    ~KivraODepositarPagina() override;

    void AddPage(int32_t pageId) { pages_.insert(pageId); }
    void AddEi(int32_t eiId) { eis_.insert(eiId); }
    void SetSkipChecks(bool value) { skipChecks_ = value; }
    void SetPageStages(const std::map<int32_t, int32_t>& stages) { pageStages_ = stages; }
    void SetEIStages(const std::map<int32_t, int32_t>& stages) { eiStages_ = stages; }

    void Ejecutar() override;

    // The error code of a warning that does not stop the check-in.
    static constexpr int32_t kWarningCode = 2;

private:
    struct RunState;
    enum class Outcome
    {
        Go,
        Stop, // the error, if any, is set
    };

    void RunSteps(RunState& run);
    // The run, steps in order; each answers whether it may go on.
    Outcome FindDocument();
    Outcome PrepareDocument(RunState& run);
    Outcome Validate(RunState& run);
    Outcome MakePreviews(RunState& run);
    Outcome MergeNewerVersion(RunState& run);
    void Send(RunState& run);
    void Close(RunState& run);

    // Validations.
    bool QueryStages(RunState& run);
    bool CheckLinksAndBinaries(RunState& run, bool& binaryFailure);
    Outcome CheckProblems(RunState& run);
    Outcome CheckDocStyles(RunState& run);

    // Synchronisation, box check and backup.
    bool SyncPages(RunState& run);
    bool MakePresetsAvailable(const class SDInfoSyncDocPages& answer);
    bool CheckBoxes();
    bool SaveBackupCopy(RunState& run);

    // Page PDFs.
    bool MakePagePdfs(RunState& run);

    // What is sent.
    Outcome UploadDocument(RunState& run);
    Outcome UploadContentAndPdfs(RunState& run);
    Outcome AttachEditorPackage(RunState& run);
    Outcome DescribeEIs(RunState& run);
    void DescribeDocument(RunState& run);
    Outcome CheckIn(RunState& run);
    void Finish(RunState& run);
    void DeleteMadeFiles();

    // The next status of the task bar, shown as it stands.
    static void Status(const wchar_t* text);
    // The error of a failed call: the server's, or the transport's.
    void SetCallError(RunState& run, const class SoapCommand& command);
    void SetDocumentSaveError(int32_t docId);

    KivraDocument document_;
    std::wstring documentPath_;
    std::set<int32_t> eis_;
    std::set<int32_t> pages_;
    std::map<int32_t, int32_t> pageStages_;
    std::map<int32_t, int32_t> eiStages_;
    bool revision_;
    bool checkinLayout_;
    bool checkinContent_;
    std::vector<std::wstring> pdfFiles_;
    std::map<int32_t, PresetEntry> pagePresets_;
    std::map<int32_t, std::vector<PresetEntry>> alternativePresets_;
    std::map<int32_t, std::wstring> exportTexts_;
    bool skipChecks_ = false;
    std::set<int32_t> strictStagePages_;
    bool strictStyles_ = false;
    bool locked_ = false;
    bool allPages_ = false;
    int32_t relatedEditorDoc_ = 0;
    std::wstring editorPackagePath_;
};
