#pragma once
// A working copy of the demo fixture's document 100 (pages 1001 and 1002 with their entities
// 2001 and 2002, articles 3001 to 3003) checked out on the stand-in server, which runs the demo
// fixture with every content operation. The copy is built through the document model the way a
// check-out leaves it and saved into the repository of the logged-in user "ana" (user 5).

#include "tests/commonVrell/VrellFixture.h"

#include "commonVrell/document/KivraDocument.h"
#include "commonVrell/document/WorkflowSeams.h"
#include "commonVrell/orders/checkin/KivraODepositarPagina.h"
#include "session/TarvoSession.h"
#include "tests/support/StandInServer.h"

#include "host/ui/ScriptedFrontEnd.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

class CheckinFixture : public VrellFixture
{
public:
    // User 5 "ana", every privilege, the check-in workflow and page PDFs on.
    static tarvo::session::SessionSettings Settings();

protected:
    static constexpr int32_t kDocId = 100;
    static constexpr int32_t kPage1 = 1001, kPage2 = 1002;
    static constexpr int32_t kPageEI1 = 2001, kPageEI2 = 2002;
    static constexpr int32_t kHeadline = 3001, kPhoto = 3002, kArticle = 3003;
    static constexpr const char* kFileName = "edn-20260302-p01.indd";

    explicit CheckinFixture(tarvo::session::SessionSettings settings = Settings());
    ~CheckinFixture() override;

    // A fresh server with the demo fixture, no open documents and an empty repository (for
    // tables of cases).
    void Restart();
    // Checks the pages out on the server (locking the document for "ana") and builds the
    // working copy; every EI is checked out with layout and content unless listed.
    void CheckOut(const std::set<int32_t>& layoutOnly = {});
    // A text frame on the page (1-based) belonging to the EI (0: none).
    host::UID AddTextFrame(int page, int32_t eiId, const std::u16string& text, double height = 40);
    // A graphic frame on the page with a placed PNG, its binary id and EI.
    host::UID AddPicture(int page, int32_t eiId, int32_t binaryId);

    // Runs a check-in of the pages on the stack, as a menu does.
    std::unique_ptr<KivraODepositarPagina> RunCheckin(const std::set<int32_t>& pages, bool revision = false,
                                                      bool skipChecks = false);

    // The command types the server received, in order.
    std::vector<int32_t> Commands() const;
    int CountCommands(int32_t code) const;
    // The last request of that command type.
    RecordedRequest LastRequest(int32_t code) const;
    // (page id, new stage id) of each page of the last synchronisation, in page order.
    std::vector<std::pair<int32_t, int32_t>> PagesOfSync() const;
    // The names of the files attached to the uploads (277), in order.
    std::vector<std::wstring> Uploads() const;

    std::filesystem::path Repository() const { return repository_; }
    std::filesystem::path WorkingCopy() const { return repository_ / "Paginas" / "100" / kFileName; }
    bool IsOpen() const;
    host::ScriptedFrontEnd& UI();
    tarvo::session::TarvoSession& Tarvo() { return *tarvo_; }

    KivraDocument doc_;
    host::Document* hostDoc_ = nullptr;
    // The orders' entry points a test replaces, put back when the test ends.
    ScopedWorkflowSeams workflow_;

private:
    std::unique_ptr<tarvo::session::TarvoSession> tarvo_;
    std::filesystem::path repository_;
};
