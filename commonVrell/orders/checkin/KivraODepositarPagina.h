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
// dialog, which ends it as cancelled. The order runs the steps and keeps what the requester set;
// collaborators with their own state do the parts: KivraCheckinValidation (stages, problems,
// styles), KivraCheckinSync (the synchronisation and its lock), KivraCheckinPagePdfs (presets and
// page PDFs) and KivraCheckinUpload (the files uploaded and the editor package). What the check-in
// command describes and what a completed check-in changes locally is in KivraODepositarPaginaSend.cpp.

#include "commonVrell/document/KivraDocument.h"
#include "commonVrell/orders/KivraOrden.h"
#include "commonVrell/orders/checkin/KivraCheckinPagePdfs.h"
#include "commonVrell/orders/checkin/KivraCheckinParts.h"
#include "commonVrell/orders/checkin/KivraCheckinSync.h"
#include "commonVrell/orders/checkin/KivraCheckinUpload.h"
#include "commonVrell/orders/checkin/KivraCheckinValidation.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class KivraODepositarPagina : public KivraOrden
{
public:
    KivraODepositarPagina(bool signalWhenDone, bool revision, bool checkinLayout, bool checkinContent);
    // Run by its caller, so nobody waits for its signal.
    explicit KivraODepositarPagina(const KivraWholeCheckin& what)
        : KivraODepositarPagina(false, what.revision, what.layout, what.content)
    {
    }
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
    using RunState = KivraCheckinRun;
    using Outcome = CheckinOutcome;

    void RunSteps(RunState& run);
    // The run, steps in order; each answers whether it may go on.
    Outcome FindDocument();
    Outcome PrepareDocument(RunState& run);
    Outcome MakePreviews(RunState& run);
    bool CheckBoxes();
    Outcome MergeNewerVersion(RunState& run);
    bool SaveBackupCopy(RunState& run);
    void Send(RunState& run);
    void Close(RunState& run);

    // What the check-in command describes, the command, and what a completed one changes.
    Outcome DescribeEIs(RunState& run);
    void DescribeDocument(RunState& run);
    Outcome CheckIn(RunState& run);
    void Finish(RunState& run);
    void DeleteMadeFiles();

    KivraDocument document_;
    std::wstring documentPath_;
    std::set<int32_t> eis_;
    std::set<int32_t> pages_;
    std::map<int32_t, int32_t> pageStages_;
    std::map<int32_t, int32_t> eiStages_;
    bool revision_;
    bool checkinLayout_;
    bool checkinContent_;
    bool skipChecks_ = false;
    KivraCheckinValidation validation_{document_};
    KivraCheckinSync sync_{document_};
    KivraCheckinPagePdfs pdfs_;
    KivraCheckinUpload upload_;
};
