#include "tests/commonVrell/CheckinFixture.h"

#include "commonVrell/document/NorlaVrellPageData.h"
#include "commonVrell/document/WorkflowSeams.h"
#include "commonVrell/repository/KivraRepositorioLocal.h"

#include "host/model/Links.h"
#include "host/model/Pages.h"
#include "host/text/TextStories.h"
#include "soap/Commands/SCCheckIn.h"
#include "soap/Commands/SCCheckOut.h"
#include "soap/Commands/SCDownloadDocStyles.h"
#include "soap/Commands/SCGetObjectStageInfo.h"
#include "soap/Commands/SCGetPresets.h"
#include "soap/Commands/SCSyncDocPages.h"
#include "soap/Commands/SCUnlockDocument.h"
#include "soap/Commands/SCUploadFile.h"
#include "soap/Commands/SCVerifyBinaries.h"
#include "soap/access/TarvoServerCall.h"
#include "soap/session/TarvoLoginData.h"
#include "soap/session/TarvoPrivileges.h"
#include "tools/content-server/ContentOperations.h"
#include "tools/content-server/WireRecord.h"

#include "common/TextConversions.h"

namespace fs = std::filesystem;

CheckinFixture::CheckinFixture(tarvo::session::SessionSettings settings)
{
    Restart();
    tarvo_ = std::make_unique<tarvo::session::TarvoSession>(settings);
    tarvo_->Register(session_);
    TarvoLoginData::Instance().Attach();
    TarvoPrivileges::Instance().Attach();
    // Read last, once the session is registered and the login data attached, because the root is
    // that of the current user.
    repository_ = WideToPath(KivraRepositorioLocal::ForCurrentUser().GetRoot());
}

// Documents are closed before their folder is deleted. A test that calls this again needs a new
// CheckOut before it adds frames or checks in.
void CheckinFixture::Restart()
{
    App().CloseAll();
    // Still empty when the constructor calls Restart, so nothing is deleted then.
    if (!repository_.empty())
        fs::remove_all(repository_);
    ContentServer& server = StandInServer();
    server.Store().Add(TARVO_DEMO_FIXTURE);
    server.Store().Add(TARVO_DEMO_FIXTURE_FILES);
    InstallContentOperations(server);
    QuietStandInServer();
}

CheckinFixture::~CheckinFixture()
{
    for (int32_t code : {SCGetObjectStageInfo::kCode, SCVerifyBinaries::kCode, SCDownloadDocStyles::kCode,
                         SCSyncDocPages::kCode, SCGetPresets::kCode, SCUploadFile::kCode, SCCheckIn::kCode,
                         SCUnlockDocument::kCode})
        StandInServer().ClearScript(code);
    // Undoes the constructor's attachments in reverse order. The session still exists here, as
    // members are destroyed after this body.
    TarvoPrivileges::Instance().Release();
    TarvoLoginData::Instance().Detach();
    App().CloseAll();
    fs::remove_all(repository_);
}

// Starts from the defaults and is static, so it can serve as the constructor's default argument
// and a derived fixture can adjust a copy.
tarvo::session::SessionSettings CheckinFixture::Settings()
{
    tarvo::session::SessionSettings settings = tarvo::session::SessionSettings::Default();
    settings.userId = 5;
    settings.loginName = L"ana";
    settings.checkInWorkflow = true;
    settings.makePagePdfs = true;
    return settings;
}

// Works on both sides: first the server records the check-out, then a local document is built with
// matching ids. A failed ASSERT leaves just this function, not the test that called it.
void CheckinFixture::CheckOut(const std::set<int32_t>& layoutOnly)
{
    {
        TarvoServerCall call;
        SCCheckOut checkOut;
        checkOut.Set(SCCheckOut::CheckOutLayout, true);
        checkOut.Set(SCCheckOut::CheckOutContent, true);
        checkOut.Set(SCCheckOut::AllEntities, true);
        checkOut.Append(SCCheckOut::PageIds, kPage1);
        checkOut.Append(SCCheckOut::PageIds, kPage2);
        ASSERT_TRUE(call.Perform(checkOut, nullptr, false));
    }

    host::Document& d = App().NewDocument(L"edn-20260302-p01", 2, 400.0, 600.0);
    host::Pages::SetPageSizePreference(d, 400, 600);
    hostDoc_ = &d;
    doc_ = KivraDocument(&d, host::Database::kRootUID);
    doc_.SetDocId(kDocId);
    doc_.SetDocKind(kKivraDocLayout);
    doc_.SetVersion(1);
    doc_.SetCEId(1);
    doc_.SetDocDataValue2(1);
    doc_.SetStylesValueA(200);
    doc_.SetStylesValueB(1);
    doc_.SetCheckInValue(1);
    const std::vector<host::UID> pages = d.GetAllPages();
    // Relies on consecutive ids: i = 0 gives page 1001, entity 2001, order 1 and index 0; i = 1
    // gives 1002, 2002, 2 and 1.
    for (std::size_t i = 0; i < pages.size(); ++i)
    {
        NorlaVrellPageData data(VrellPage(&d, pages[i]));
        data.SetPageId(kPage1 + static_cast<int32_t>(i));
        data.SetEIId(kPageEI1 + static_cast<int32_t>(i));
        data.SetOrder(static_cast<int32_t>(i) + 1);
        data.SetPageIndex(static_cast<int32_t>(i));
    }
    const struct
    {
        int32_t id, pageId, kind;
        const wchar_t* name;
    } entities[] = {
        {kPageEI1, kPage1, 1, L"Página 1"},
        {kPageEI2, kPage2, 1, L"Página 2"},
        {kHeadline, kPage1, 3, L"Titular de portada"},
        {kPhoto, kPage1, 3, L"Foto de portada"},
        {kArticle, kPage2, 3, L"La ciudad prepara el verano"},
    };
    for (const auto& e : entities)
    {
        // With layoutOnly = {3001}, entity 3001 gets false and true here, while the others get
        // true and true.
        doc_.SetEIInfo(e.id, e.id, e.pageId, !layoutOnly.contains(e.id), true);
        doc_.SetEIKind(e.id, e.kind);
        doc_.SetEIName(e.id, e.name);
    }
    // The folder has to exist before the document can be saved into it.
    fs::create_directories(WorkingCopy().parent_path());
    ASSERT_TRUE(doc_.SaveAs(PathToWide(WorkingCopy()), false));
    doc_.SaveRecord();
    ASSERT_TRUE(doc_.Save());
    // Forgets the check-out request, so tests count from zero.
    StandInServer().ClearRequests();
}

// Needs CheckOut first and a page of 1 or 2: page 2 takes the spread at index 1, and 0 would wrap
// to a huge index.
host::UID CheckinFixture::AddTextFrame(int page, int32_t eiId, const std::u16string& text, double height)
{
    host::Document& d = *hostDoc_;
    const host::UID spread = d.GetSpreads()[static_cast<std::size_t>(page - 1)];
    const host::UID frame =
        host::TextStories::CreateTextFrame(d, spread, d.GetLayers().front(), {40, 60, 300, height}, text);
    KivraPageItem item(&d, frame);
    item.SetEIId(eiId);
    return frame;
}

host::UID CheckinFixture::AddPicture(int page, int32_t eiId, int32_t binaryId)
{
    host::Document& d = *hostDoc_;
    const host::UID spread = d.GetSpreads()[static_cast<std::size_t>(page - 1)];
    const host::UID frame =
        d.CreateFrame(spread, d.GetLayers().front(), {40, 300, 160, 120}, host::FrameContent::Unassigned);
    // The file name comes from the binary id, so id 7 places "foto-7.png"; using an id twice
    // writes the same name again.
    host::Links::PlaceFile(d, frame,
                           WritePng("foto-" + std::to_string(binaryId) + ".png", 80, 60, juce::Colours::red));
    KivraPageItem item(&d, frame);
    item.SetEIId(eiId);
    item.SetBinaryId(binaryId);
    return frame;
}

// Pages and the skip flag are set before Run. The set hands the pages over in ascending id order,
// whatever order the test lists them in. The finished order is returned so that the test can read
// its error code and message.
std::unique_ptr<KivraODepositarPagina> CheckinFixture::RunCheckin(const std::set<int32_t>& pages,
                                                                  bool revision, bool skipChecks)
{
    auto order = std::make_unique<KivraODepositarPagina>(false, revision, true, true);
    for (int32_t page : pages)
        order->AddPage(page);
    order->SetSkipChecks(skipChecks);
    order->Run();
    return order;
}

std::vector<int32_t> CheckinFixture::Commands() const
{
    std::vector<int32_t> codes;
    for (const RecordedRequest& request : StandInServer().Requests())
        codes.push_back(request.commandType);
    return codes;
}

int CheckinFixture::CountCommands(int32_t code) const
{
    const std::vector<int32_t> codes = Commands();
    return static_cast<int>(std::count(codes.begin(), codes.end(), code));
}

// Searches from the newest request backwards. If none matches, it records a test failure and
// returns an empty request, so the test carries on instead of stopping.
RecordedRequest CheckinFixture::LastRequest(int32_t code) const
{
    const auto requests = StandInServer().Requests();
    for (auto it = requests.rbegin(); it != requests.rend(); ++it)
        if (it->commandType == code)
            return *it;
    ADD_FAILURE() << "no request " << code;
    return {};
}

std::vector<std::pair<int32_t, int32_t>> CheckinFixture::PagesOfSync() const
{
    std::vector<std::pair<int32_t, int32_t>> pages;
    // Held in a local so that its parameters outlive the loop over the pages.
    const RecordedRequest sync = LastRequest(SCSyncDocPages::kCode);
    for (const WireItem& page : wire::Get(sync.params, SCSyncDocPages::Pages))
        pages.emplace_back(wire::Get(page, SDInfoSyncDocPages::PageId),
                           wire::Get(page, SDInfoSyncDocPages::NewStageId));
    return pages;
}

// Uploads without an attached file are skipped, so the list can be shorter than the number of
// upload commands.
std::vector<std::wstring> CheckinFixture::Uploads() const
{
    std::vector<std::wstring> names;
    for (const RecordedRequest& request : StandInServer().Requests())
        if (request.commandType == SCUploadFile::kCode)
            if (const WireFile* file = wire::Get(request.params, SCUploadFile::File))
                names.push_back(file->name);
    return names;
}

// Compares addresses without following hostDoc_, so it may be called after the document has been
// closed. The const_cast is needed because App() is not const.
bool CheckinFixture::IsOpen() const
{
    const auto documents = const_cast<CheckinFixture*>(this)->App().GetDocuments();
    return std::find(documents.begin(), documents.end(), hostDoc_) != documents.end();
}

// The cast is to a reference, so it throws std::bad_cast if the session runs a different front
// end.
host::ScriptedFrontEnd& CheckinFixture::UI()
{
    return dynamic_cast<host::ScriptedFrontEnd&>(session_.GetUserInterface().GetFrontEnd());
}
