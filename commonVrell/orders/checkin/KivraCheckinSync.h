#pragma once
// The synchronisation of a check-in's pages with the server: it sends every page of the document
// with its new stage, takes the server's page and EI identities into the document, and hands
// each page's presets to the page PDFs. The server locks the document then; a run that does not
// end in a check-in unlocks it again, exactly once.

#include "commonVrell/orders/checkin/KivraODepositarPaginaRun.h"

#include <cstdint>
#include <map>
#include <set>
#include <vector>

class KivraDocument;
class KivraCheckinPagePdfs;
class KivraPage;
class SDInfoSyncDocPages;

class KivraCheckinSync
{
public:
    explicit KivraCheckinSync(KivraDocument& document) : document_(document) {}

    // False, with the order's error set, when the server refused or a preset cannot be had. The
    // EIs of pages the server makes new join eis.
    bool SyncPages(KivraCheckinRun& run, const std::set<int32_t>& pages, std::set<int32_t>& eis,
                   const std::map<int32_t, int32_t>& pageStages, const std::map<int32_t, int32_t>& eiStages,
                   KivraCheckinPagePdfs& pdfs);
    // The check-in ended the lock.
    void CheckedIn() { locked_ = false; }
    // Unlocks the document when the run left it locked; its own failure changes nothing.
    void UnlockIfLocked(KivraCheckinRun& run);

    // The server's editor document related to this one (0: none).
    int32_t RelatedEditorDocument() const { return relatedEditorDoc_; }
    // The server asks for the PDFs of every page, not only those checked in.
    bool AllPages() const { return allPages_; }

private:
    static void DescribePages(SCSyncDocPages& sync, const std::vector<KivraPage>& pages,
                              const std::set<int32_t>& checkedInPages,
                              const std::map<int32_t, int32_t>& pageStages);
    // Takes the server's identities of one page (not a removed one) into the document.
    void TakeSyncedPage(const SDInfoSyncDocPages& answer, const std::vector<KivraPage>& pages,
                        std::set<int32_t>& eis);

    KivraDocument& document_;
    bool locked_ = false;
    bool allPages_ = false;
    int32_t relatedEditorDoc_ = 0;
};
