// The check-out order against the stand-in server and its demo fixture: files downloaded and
// moved into the repository, documents opened and bound to their server records, read-only
// copies, a second check-out of an open copy, a newer server version merged, and failures on
// the way, which open nothing and reach the order's error.

#include "tests/commonVrell/RunOrders.h"
#include "tests/commonVrell/WorkflowFixture.h"

#include "commonVrell/service/KivraMiniRequests.h"
#include "commonVrell/service/KivraMiniSSvrImpl.h"
#include "soapKivraMiniSSvrProxy.h"

#include "commonVrell/document/NorlaVrellItemData.h"
#include "commonVrell/document/NorlaVrellPageData.h"
#include "session/api/KivraDocRecord.h"
#include "soap/Commands/SCCheckIn.h"
#include "soap/Commands/SCCheckOut.h"
#include "soap/Commands/SCDownloadDoc.h"
#include "soap/Commands/SCGetLastDocument.h"
#include "soap/Commands/SCUndoCheckOut.h"
#include "soap/Commands/SCUploadFile.h"
#include "soap/access/SoapUserContext.h"
#include "soap/access/TarvoServerCall.h"

#include "host/model/PageItems.h"
#include "host/text/TextStories.h"

#include "common/SCErrorTypes.h"

#include <future>

#include <sys/socket.h>

namespace fs = std::filesystem;

namespace
{
// Runs whole check-outs and compares what the server was asked, which files lie in the repository
// folders, which documents the host has open and what the user saw. An order runs to its end
// inside CheckOut, after which the tests read the resulting copy through the document model.
// Situations such as another user's work or a failing download are prepared by direct server calls
// or by scripted answers. Tests that prepare with an earlier exchange clear the recorded requests,
// so their counts cover the check-out under test alone. The last test starts from the companion
// service's request, with the client on a thread of its own.
const std::string kFile100 = "EDN 2026-03-02 páginas 1-2.indd";
const std::string kFile101 = "EDN 2026-03-02 páginas 3-4.indd";

class KivraCheckout : public WorkflowFixture
{
protected:
    ~KivraCheckout() override
    {
        StandInServer().ClearScript(SCDownloadDoc::kCode);
        StandInServer().ClearScript(SCCheckOut::kCode);
    }

    // Lists the references in the order the server received them, repeats included, so an equality
    // check covers the sequence and any file fetched twice.
    static std::vector<std::wstring> DownloadedReferences()
    {
        std::vector<std::wstring> references;
        for (const RecordedRequest& request : RequestsOf(SCDownloadDoc::kCode))
            references.push_back(wire::Get(request.params, SCDownloadDoc::FileReference));
        return references;
    }

    // Meant for documents open in the host: the handle must have a database, and that database
    // must be a host document.
    host::Document& Host(const KivraDocument& document)
    {
        return *dynamic_cast<host::Document*>(document.GetDatabase());
    }
    // The texts of the frames on a page (0-based), in item order.
    std::vector<std::u16string> TextsOnPage(const KivraDocument& document, int index)
    {
        std::vector<std::u16string> texts;
        const KivraPage page(document.GetDatabase(), document.GetPageByIndex(index).GetUID());
        std::vector<KivraPageItem> items;
        page.GetPageItems(items, false, false, false, false);
        // Frames without a story, such as graphic frames, are passed over, so an index into the
        // result is no index into the page's items.
        for (const KivraPageItem& item : items)
            if (const host::UID story = host::TextStories::GetStory(Host(document), item.GetUID());
                story != host::kInvalidUID)
                texts.push_back(host::TextStories::GetText(Host(document), story));
        return texts;
    }
    // The first text frame on the page (0-based).
    host::UID FrameOnPage(const KivraDocument& document, int index)
    {
        const KivraPage page(document.GetDatabase(), document.GetPageByIndex(index).GetUID());
        std::vector<KivraPageItem> items;
        page.GetPageItems(items, false, false, false, false);
        for (const KivraPageItem& item : items)
            if (host::TextStories::GetStory(Host(document), item.GetUID()) != host::kInvalidUID)
                return item.GetUID();
        return host::kInvalidUID;
    }
    // Judges the page by its first text frame alone; the page therefore needs one, and its other
    // boxes are not looked at.
    bool Locked(const KivraDocument& document, int pageIndex)
    {
        return host::PageItems::IsLocked(Host(document), FrameOnPage(document, pageIndex));
    }

    // What a working copy of document 100 with page 1001 checked out carries, read through the
    // document model.
    void ExpectWorkingCopyOf100(const KivraDocument& document, int32_t version)
    {
        // The same expectations serve a fresh check-out, a repeated one, a reopened file and a
        // merged copy, so the version is the one thing the caller varies.
        EXPECT_EQ(document.GetDocId(), 100);
        EXPECT_EQ(document.GetDocKind(), kKivraDocLayout);
        EXPECT_FALSE(document.IsReadOnly());
        EXPECT_EQ(document.GetVersion(), version);
        EXPECT_EQ(document.GetCEId(), 1);
        EXPECT_EQ(document.GetDocDataValue2(), 1);
        EXPECT_EQ(document.GetInstPupId(), 1);
        EXPECT_EQ(document.GetCheckInValue(), 1);
        EXPECT_EQ(document.GetPreviewResolution(), 72);
        EXPECT_EQ(document.GetPreviewScale(), 500);
        EXPECT_EQ(document.GetStylesValueA(), 200);
        EXPECT_EQ(document.GetStylesValueB(), 1);

        // Page 1001 was taken with layout and content, so its EI carries both flags, while the
        // other page's EI 2002 and the EI 3003 on that page stay unclaimed.
        EXPECT_TRUE(document.IsEIFlagA(2001));
        EXPECT_TRUE(document.IsEIFlagB(2001));
        EXPECT_FALSE(document.IsEICheckedOut(2002));
        EXPECT_FALSE(document.IsEICheckedOut(3003));
        EXPECT_EQ(document.GetEIPageId(3003), 1002);
        EXPECT_EQ(document.GetEIKind(3003), 3);
        std::set<int32_t> all;
        document.GetAllEIIds(all);
        // The exact set shows both that no EI was lost and that a repeated check-out or a merge
        // added none.
        EXPECT_EQ(all, (std::set<int32_t>{2001, 2002, 3001, 3002, 3003}));

        std::vector<KivraPage> pages;
        document.GetPages(pages);
        // Guards the indexing below. A fatal assertion leaves this helper but not the test that
        // called it, so the caller's later checks still run.
        ASSERT_EQ(pages.size(), 2u);
        for (int i = 0; i < 2; ++i)
        {
            // Ids and positions run in step: index 0 has page 1001 and EI 2001, index 1 has page
            // 1002 and EI 2002.
            NorlaVrellPageData data(pages[static_cast<std::size_t>(i)]);
            EXPECT_EQ(data.GetPageId(), 1001 + i);
            EXPECT_EQ(data.GetPageIndex(), i);
            EXPECT_EQ(data.GetEIId(), 2001 + i);
        }
        // The boxes of the page checked out are free, the others locked.
        EXPECT_FALSE(Locked(document, 0));
        EXPECT_TRUE(Locked(document, 1));
    }
};
} // namespace

TEST_F(KivraCheckout, PagesOfTwoDocumentsAreDownloadedMovedOpenedRecordedAndSaved)
{
    // Page 1001 belongs to document 100 and page 1003 to document 101, so one order covers two
    // documents.
    const auto order = CheckOut({1001, 1003});
    EXPECT_EQ(order->GetErrorCode(), 0) << WideToUtf8(order->GetMessage());

    const auto checkouts = RequestsOf(SCCheckOut::kCode);
    // Both documents travel in a single check-out request; the work is split up at the downloads.
    ASSERT_EQ(checkouts.size(), 1u);
    const WireItem& sent = checkouts[0].params;
    EXPECT_EQ(wire::Get(sent, SCCheckOut::PageIds), (std::vector<int32_t>{1001, 1003}));
    EXPECT_FALSE(wire::Get(sent, SCCheckOut::ReadOnly));
    EXPECT_TRUE(wire::Get(sent, SCCheckOut::CheckOutLayout));
    EXPECT_TRUE(wire::Get(sent, SCCheckOut::CheckOutContent));
    // The styles document both share travels once.
    EXPECT_EQ(DownloadedReferences(),
              (std::vector<std::wstring>{L"edn-20260302-p01.indd", L"estilos-diario.indd",
                                         L"edn-20260302-p03.indd"}));
    // The second download is the styles document, which is asked for under a document kind of its
    // own.
    EXPECT_EQ(wire::Get(RequestsOf(SCDownloadDoc::kCode)[1].params, SCDownloadDoc::DocumentKind), 9);

    EXPECT_EQ(FilesIn(InRepository("Paginas/100")), std::vector<std::string>{kFile100});
    EXPECT_EQ(FilesIn(InRepository("Paginas/101")), std::vector<std::string>{kFile101});
    // The layouts have been moved out of the download folder into their own folders, while the
    // styles document stays here.
    EXPECT_EQ(FilesIn(InRepository("Temp")), std::vector<std::string>{"estilos-diario.indd"});

    ASSERT_EQ(OpenWithId(100).size(), 1u);
    ASSERT_EQ(OpenWithId(101).size(), 1u);
    const KivraDocument document = OpenWithId(100).front();
    ExpectWorkingCopyOf100(document, 1);
    EXPECT_TRUE(OpenWithId(101).front().IsEIFlagA(2003));
    EXPECT_FALSE(Host(document).IsModified()) << "saved";
    EXPECT_EQ(Host(document).CountUndoLevels(), 1) << "the check-out's changes are one step";

    std::vector<std::wstring> progress;
    // A stage may be recorded as a title or, when the title is empty, as a text; either way one
    // string stands for the entry.
    for (const host::RecordedUI& entry : UI().GetRecorded("progress"))
        progress.push_back(entry.title.empty() ? entry.text : entry.title);
    // The total of three downloads is two layouts plus the styles document they share.
    const std::vector<std::wstring> stages{L"Retirar",
                                           L"Analizando paginas",
                                           L"Comunicando con servidor",
                                           L"Abriendo documentos locales",
                                           L"(1/3) Descargando",
                                           L"(2/3) Descargando",
                                           L"(3/3) Descargando",
                                           L"Abriendo documentos"};
    auto at = progress.begin();
    for (const std::wstring& stage : stages)
    {
        // Each search goes on from where the last stage was found, so other entries may lie
        // between the stages but a stage that comes too early is not found. Staying on the match
        // does no harm, since no two stages have the same text.
        at = std::find(at, progress.end(), stage);
        ASSERT_NE(at, progress.end()) << "missing or out of order: " << WideToUtf8(stage);
    }
    EXPECT_TRUE(UI().GetOpenProgress().empty());
    EXPECT_TRUE(Alerts().empty());

    // What was saved is what a later session finds: the host drops the open copy unwritten.
    App().CloseAll();
    // Reading the file through a fresh handle shows that the EIs, flags and page ids were written
    // to disk and were not just held in memory.
    KivraDocument reopened;
    ASSERT_TRUE(reopened.Open(PathToWide(InRepository("Paginas/100") / kFile100), true));
    ExpectWorkingCopyOf100(reopened, 1);
}

TEST_F(KivraCheckout, ReadOnlyCopyGoesIntoTheReadOnlyFolderUnlockedAndIsNotTakenTwice)
{
    bool openedAsReadOnlyCopy = false;
    // The flag is up while the copy is being opened and down again once the order has ended, so it
    // has to be sampled from inside the open signal.
    App().GetResponders().Add(host::DocumentSignal::AfterOpen, [&](const host::SignalData&)
                              { openedAsReadOnlyCopy = tarvo_.Data().IsOpeningReadOnlyCopy(); });

    const auto order = CheckOut({1001}, true);
    EXPECT_EQ(order->GetErrorCode(), 0) << WideToUtf8(order->GetMessage());
    EXPECT_TRUE(wire::Get(RequestsOf(SCCheckOut::kCode)[0].params, SCCheckOut::ReadOnly));
    EXPECT_EQ(FilesIn(InRepository("SoloLectura/100")),
              std::vector<std::string>{"EDN 2026-03-02 páginas 1-2-SL.indd"});
    EXPECT_TRUE(FilesIn(InRepository("Paginas/100")).empty());
    EXPECT_EQ(DownloadedReferences(), std::vector<std::wstring>{L"edn-20260302-p01.indd"})
        << "no styles document for a read-only copy";
    EXPECT_TRUE(openedAsReadOnlyCopy);
    EXPECT_FALSE(tarvo_.Data().IsOpeningReadOnlyCopy());

    ASSERT_EQ(OpenWithId(100).size(), 1u);
    const KivraDocument copy = OpenWithId(100).front();
    EXPECT_TRUE(copy.IsReadOnly());
    EXPECT_EQ(copy.GetVersion(), 1);
    EXPECT_FALSE(copy.IsEICheckedOut(2001));
    // The record keeps the flag the server sent for the EI, yet the EI does not count as checked
    // out, because the copy is read-only.
    EXPECT_TRUE(copy.GetRecord()->FindEI(2001)->FirstFlag);
    EXPECT_FALSE(Locked(copy, 0));
    EXPECT_FALSE(Locked(copy, 1));
    // Looking a document up by id and kind finds working copies; the read-only copy open at this
    // moment must not be returned for one.
    EXPECT_FALSE(KivraDocument(100, kKivraDocLayout).IsValid()) << "no working copy";

    StandInServer().ClearRequests();
    UI().ClearRecorded();
    const auto again = CheckOut({1001}, true);
    // Asking for a copy that is already open is no error: the order succeeds, downloads nothing
    // and tells the user by an alert.
    EXPECT_EQ(again->GetErrorCode(), 0);
    EXPECT_TRUE(RequestsOf(SCDownloadDoc::kCode).empty());
    EXPECT_EQ(Alerts(),
              std::vector<std::wstring>{L"The document EDN 2026-03-02 páginas 1-2-SL.indd is already open."});
    EXPECT_EQ(OpenWithId(100).size(), 1u);
}

TEST_F(KivraCheckout, SecondCheckOutOfAnOpenCurrentCopyDownloadsItNotAndCompletesItAgain)
{
    ASSERT_EQ(CheckOut({1001})->GetErrorCode(), 0);
    const KivraDocument first = OpenWithId(100).front();
    // The record loses an EI entry: the second check-out writes it again.
    KivraDocument(first).RemoveEI(3003);

    StandInServer().ClearRequests();
    const auto again = CheckOut({1001});
    EXPECT_EQ(again->GetErrorCode(), 0) << WideToUtf8(again->GetMessage());
    // The layout is not fetched again, but the styles document is, since each working check-out
    // compares against it.
    EXPECT_EQ(DownloadedReferences(), std::vector<std::wstring>{L"estilos-diario.indd"});
    ASSERT_EQ(OpenWithId(100).size(), 1u);
    const KivraDocument document = OpenWithId(100).front();
    // The same database means that the copy stayed open throughout and was completed in place, not
    // closed and opened again.
    EXPECT_EQ(document.GetDatabase(), first.GetDatabase());
    ExpectWorkingCopyOf100(document, 1);
    EXPECT_FALSE(Host(document).IsModified());
}

TEST_F(KivraCheckout, LocalCopyAsTheServerLastHandedItIsOpenedWithoutDownload)
{
    // An earlier check-out left the copy here, under the stem the server keeps for it.
    ASSERT_EQ(CheckOut({1001})->GetErrorCode(), 0);
    App().CloseAll();
    // The new name matches the stem put into the server record below: the check-out looks for
    // mi-copia with the layout's extension in the document's folder.
    fs::rename(InRepository("Paginas/100") / kFile100, InRepository("Paginas/100/mi-copia.indd"));
    WireItem record = StandInServer().Store().Collection("documents").at(100);
    wire::Set(record, SDInfoDoc::FileStem, std::wstring(L"mi-copia"));
    // The version last handed out equals version 1 of the local file, which is what lets the
    // check-out use that file as it is.
    wire::Set(record, SDInfoDoc::HandedVersion, 1);
    // Without a styles reference there is nothing else to fetch, so the test can demand that no
    // download happens at all.
    wire::Set(record, SDInfoDoc::StylesFileReference, std::wstring());
    wire::Put(record, SDInfoDoc::File.kPosition, WireItem::Empty());
    ScriptedReply reply;
    // The outer array holds the parts of the answer; the inner one is the list of documents, here
    // a single record.
    reply.data = WireItem::Array({WireItem::Array({record})});
    StandInServer().ScriptReply(SCCheckOut::kCode, reply);
    StandInServer().ClearRequests();

    const auto order = CheckOut({1001});
    EXPECT_EQ(order->GetErrorCode(), 0) << WideToUtf8(order->GetMessage());
    EXPECT_TRUE(RequestsOf(SCDownloadDoc::kCode).empty());
    EXPECT_TRUE(RequestsOf(SCGetLastDocument::kCode).empty()) << "the copy is current";
    ASSERT_EQ(OpenWithId(100).size(), 1u);
    std::wstring path;
    ASSERT_TRUE(OpenWithId(100).front().GetFilePath(path));
    EXPECT_EQ(WideToPath(path), InRepository("Paginas/100/mi-copia.indd"));
    EXPECT_EQ(FilesIn(InRepository("Paginas/100")), std::vector<std::string>{"mi-copia.indd"});
}

TEST_F(KivraCheckout, NewerServerVersionIsMergedIntoTheOpenCopyKeepingTheUsersWork)
{
    ASSERT_EQ(CheckOut({1001})->GetErrorCode(), 0);
    KivraDocument mine = OpenWithId(100).front();
    std::wstring minePath;
    ASSERT_TRUE(mine.GetFilePath(minePath));

    // The server lets go of page 1001 while the copy stays open here with the user's work on it.
    {
        TarvoServerCall call;
        SCUndoCheckOut undo;
        // Releases the EI of page 1001. While this user held it, the server would refuse the other
        // user's check-out of the same document.
        undo.Append(SCUndoCheckOut::EntityIds, 2001);
        ASSERT_TRUE(call.Perform(undo, nullptr, false));
    }
    // Changed in the open document and not saved, so the file on disk, which is copied for the
    // other user below, does not contain this text.
    host::TextStories::SetText(Host(mine), host::TextStories::GetStory(Host(mine), FrameOnPage(mine, 0)),
                               u"Mi titular");

    // Eva changes page 2 and checks the document in: version 2.
    AsUser(2,
           [&]
           {
               TarvoServerCall call;
               SCCheckOut checkOut;
               checkOut.Append(SCCheckOut::PageIds, 1002);
               checkOut.Set(SCCheckOut::CheckOutLayout, true);
               checkOut.Set(SCCheckOut::CheckOutContent, true);
               ASSERT_TRUE(call.Perform(checkOut, nullptr, false));

               const fs::path theirs = folder_ / "eva.indd";
               // The other user starts from the saved file of version 1, so the server's new
               // version and the open copy have a common origin but differ on one page each.
               fs::copy_file(WideToPath(minePath), theirs);
               host::Document& copy = App().OpenDocument(juce::File(theirs.string()), false);
               host::UID frame = host::kInvalidUID;
               {
                   // The handle lives in this inner block so that it is gone before the document
                   // is saved and closed; the frame id is all that is needed afterwards.
                   const KivraDocument handle(&copy, host::Database::kRootUID);
                   frame = FrameOnPage(handle, 1);
               }
               host::TextStories::SetText(copy, host::TextStories::GetStory(copy, frame), u"Noticia de Eva");
               App().SaveDocument(copy);
               App().CloseDocument(copy);

               SCUploadFile upload;
               upload.SetFile(SCUploadFile::File, PathToWide(theirs), SCUploadFile::kPageDocumentType);
               // The upload has to come first, because the check-in names the file by the
               // reference under which it was uploaded.
               ASSERT_TRUE(call.Perform(upload, nullptr, false));
               SCCheckIn checkIn;
               SDInfoDoc document;
               document.Set(SDInfoDoc::DocumentId, 100);
               document.Set(SDInfoDoc::FileReference, L"eva.indd");
               document.Set(SDInfoDoc::DocumentKind, 1);
               checkIn.Set(SCCheckIn::Document, document);
               SDInfoEI returned;
               // Returns EI 2002 with layout and content, the same two parts that the check-out of
               // page 1002 took.
               returned.Set(SDInfoEI::EIId, 2002);
               returned.Set(SDInfoEI::LayoutCheckedOut, true);
               returned.Set(SDInfoEI::ContentCheckedOut, true);
               checkIn.Append(SCCheckIn::Entities, returned);
               ASSERT_TRUE(call.Perform(checkIn, nullptr, false));
           });

    StandInServer().ClearRequests();
    const auto again = CheckOut({1001});
    EXPECT_EQ(again->GetErrorCode(), 0) << WideToUtf8(again->GetMessage());
    const auto last = RequestsOf(SCGetLastDocument::kCode);
    ASSERT_EQ(last.size(), 1u);
    EXPECT_EQ(wire::Get(last[0].params, SCGetLastDocument::DocumentId), 100);
    // The request names the version of the local copy, 1, so the server can tell that its own
    // version 2 is newer.
    EXPECT_EQ(wire::Get(last[0].params, SCGetLastDocument::Version), 1);

    ASSERT_EQ(OpenWithId(100).size(), 1u) << "the server's copy was closed";
    mine = OpenWithId(100).front();
    // The merged copy takes the server's version number: it was opened as version 1 and now says
    // 2, with its EIs, flags and locks as after a fresh check-out.
    ExpectWorkingCopyOf100(mine, 2);
    const auto page1 = TextsOnPage(mine, 0);
    const auto page2 = TextsOnPage(mine, 1);
    EXPECT_NE(std::find(page1.begin(), page1.end(), u"Mi titular"), page1.end()) << "the user's own box kept";
    EXPECT_NE(std::find(page2.begin(), page2.end(), u"Noticia de Eva"), page2.end())
        << "the other user's box";
    EXPECT_FALSE(Host(mine).IsModified());
    // The newer version is fetched into a folder of its own, apart from the working copies, and is
    // still there after the merge.
    EXPECT_FALSE(FilesIn(InRepository("Documentos/100")).empty());
}

namespace
{
// How the second of three downloads fails.
struct MiddleFailure
{
    // Also becomes the suffix of the test's name, so it may hold letters, digits and underscores
    // but no spaces.
    const char* name;
    // Installs the failure on the server; the first download still works.
    std::function<void(ContentServer&)> install;
    // The code that the whole order must end with, not merely the one on the failed exchange.
    int32_t expectedCode;
};

// GoogleTest finds this overload by the argument's type and prints the name; without it a failure
// would show the parameter as raw bytes.
void PrintTo(const MiddleFailure& failure, std::ostream* out)
{
    *out << failure.name;
}

// The base fixture is not parameterized, so the parameter access is mixed in beside it.
class KivraCheckoutFailure : public KivraCheckout, public testing::WithParamInterface<MiddleFailure>
{
};

// Answers the first download from the fixture's files, then lets `afterFirst` set the failure up
// for the later ones, which `later` answers.
void FailAfterFirstDownload(ContentServer& server, std::function<void(ContentServer&)> afterFirst,
                            std::function<void(ScriptedReply&)> later)
{
    // The counter is shared because the server keeps the handler after this function has returned,
    // and copies of the handler must count together.
    auto calls = std::make_shared<int>(0);
    server.SetHandler(SCDownloadDoc::kCode,
                      [&server, calls, afterFirst, later](const RecordedRequest& request,
                                                          ScriptedReply& reply, FixtureStore& store)
                      {
                          // Counts the call before comparing: the first one gives 1 and is served
                          // below, the second gives 2 and goes to the failure.
                          if (++*calls > 1)
                          {
                              later(reply);
                              return;
                          }
                          const std::wstring reference =
                              wire::Get(request.params, SCDownloadDoc::FileReference);
                          reply.data = WireItem::Array(
                              {WireItem::AttachedFile(*store.File(WideToUtf8(reference)), reference, "")});
                          // Runs while the first answer is still being prepared, so a fault
                          // scripted here has to strike the next download and leave this one
                          // whole.
                          afterFirst(server);
                      });
}
} // namespace

TEST_P(KivraCheckoutFailure, LeavesNoFileInThePagesFolderOpensNothingAndReportsIt)
{
    // Installed before the order starts, because the order runs through all its downloads without
    // returning to the test.
    GetParam().install(StandInServer());
    const auto order = CheckOut({1001, 1003});

    EXPECT_EQ(order->GetErrorCode(), GetParam().expectedCode);
    EXPECT_NE(order->GetMessage().find(L"Error downloading document"), std::wstring::npos)
        << WideToUtf8(order->GetMessage());
    EXPECT_EQ(RequestsOf(SCDownloadDoc::kCode).size(), 2u) << "no download after the failed one";
    // The first layout did arrive, but files are moved into the pages folders once all downloads
    // have succeeded, so not even that document appears there.
    EXPECT_TRUE(FilesIn(InRepository("Paginas/100")).empty());
    EXPECT_TRUE(FilesIn(InRepository("Paginas/101")).empty());
    // The finished first download may stay in the temporary folder; what the failed one had
    // written must be gone.
    EXPECT_EQ(FilesIn(InRepository("Temp")), std::vector<std::string>{"edn-20260302-p01.indd"})
        << "no partial file";
    EXPECT_TRUE(App().GetDocuments().empty());
    const auto alerts = Alerts();
    EXPECT_NE(std::find(alerts.begin(), alerts.end(), L"Error downloading document"), alerts.end());
    EXPECT_TRUE(UI().GetOpenProgress().empty());
}

// Three ways to fail at the same point: the server answers with an error, the connection delivers
// part of the file, or the answer holds no file.
INSTANTIATE_TEST_SUITE_P(
    SecondDownload, KivraCheckoutFailure,
    testing::Values(MiddleFailure{"ServerError",
                                  [](ContentServer& server)
                                  {
                                      FailAfterFirstDownload(
                                          server, [](ContentServer&) {},
                                          [](ScriptedReply& reply) {
                                              reply.error = {ERR_FICHERO_NO_EXISTE, L"Gone"};
                                          });
                                  },
                                  ERR_FICHERO_NO_EXISTE},
                    MiddleFailure{"TransferCut",
                                  [](ContentServer& server)
                                  {
                                      FailAfterFirstDownload(
                                          server,
                                          [](ContentServer& s)
                                          {
                                              ScriptedFault cut;
                                              cut.kind = ScriptedFault::Kind::CutAttachments;
                                              // Stopping after 100 bytes leaves the attachment
                                              // incomplete, which the client reports as a
                                              // transport error, not as an error of the server.
                                              cut.cutAfterBytes = 100;
                                              s.ScriptFault(SCDownloadDoc::kCode, cut);
                                          },
                                          [&server](ScriptedReply& reply)
                                          {
                                              // The answer itself is sound and has a real file
                                              // attached, since the cut needs an attachment to
                                              // work on.
                                              reply.data = WireItem::Array({WireItem::AttachedFile(
                                                  *server.Store().File("estilos-diario.indd"),
                                                  L"estilos-diario.indd", "")});
                                          });
                                  },
                                  ERR_SOAP},
                    MiddleFailure{"FileMissing",
                                  [](ContentServer& server)
                                  {
                                      FailAfterFirstDownload(
                                          server, [](ContentServer&) {},
                                          [](ScriptedReply& reply)
                                          { reply.data = WireItem::Array({WireItem::String(L"nada")}); });
                                  },
                                  ERR_FICHERO_NO_EXISTE}),
    [](const testing::TestParamInfo<MiddleFailure>& info) { return std::string(info.param.name); });

TEST_F(KivraCheckout, RefusedCheckOutReachesTheOrderAndDownloadsNothing)
{
    // Another user holds the document.
    AsUser(2,
           [&]
           {
               TarvoServerCall call;
               SCCheckOut checkOut;
               // The other user takes page 1002, not the page asked for below. Both lie in
               // document 100, and holding one of them is enough for the refusal.
               checkOut.Append(SCCheckOut::PageIds, 1002);
               checkOut.Set(SCCheckOut::CheckOutLayout, true);
               ASSERT_TRUE(call.Perform(checkOut, nullptr, false));
           });
    StandInServer().ClearRequests();
    const auto order = CheckOut({1001});
    // The server's own code and text must reach the order unchanged in meaning, so the user learns
    // that somebody else holds the document.
    EXPECT_EQ(order->GetErrorCode(), ERR_CHECKOUTDOC);
    EXPECT_NE(order->GetMessage().find(L"checked out by"), std::wstring::npos)
        << WideToUtf8(order->GetMessage());
    EXPECT_TRUE(RequestsOf(SCDownloadDoc::kCode).empty());
    EXPECT_TRUE(App().GetDocuments().empty());
    EXPECT_TRUE(UI().GetOpenProgress().empty());
}

TEST_F(KivraCheckout, StylesReportOfTheDocumentsIsShownOnceAtTheEnd)
{
    std::vector<std::wstring> compared;
    workflow_->compareStyles = [&](KivraDocument& document, const std::wstring& styles)
    {
        // Records the file name without its folder, as the folder differs from run to run.
        compared.push_back(PathToWide(WideToPath(styles).filename()));
        WorkflowSeams::StylesComparison found;
        // Document 101 keeps the default result, so the single alert must hold a section for
        // document 100 although both documents were compared.
        if (document.GetDocId() == 100)
            found = {false, true, L"Cuerpo (modified)\n"};
        return found;
    };
    int refreshed = 0;
    workflow_->refreshContentPalette = [&] { ++refreshed; };

    ASSERT_EQ(CheckOut({1001, 1003})->GetErrorCode(), 0);
    EXPECT_EQ(compared, (std::vector<std::wstring>{L"estilos-diario.indd", L"estilos-diario.indd"}));
    // One refresh for the whole order, although two documents were opened.
    EXPECT_EQ(refreshed, 1);
    const auto alerts = UI().GetRecorded("alert");
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].title, L"Document Styles check");
    EXPECT_NE(alerts[0].text.find(L"Document EDN 2026-03-02 páginas 1-2:\nCuerpo (modified)\n"),
              std::wstring::npos)
        << WideToUtf8(alerts[0].text);
}

namespace
{
// What the companion application gets back for a RetirarPagina request.
struct CheckoutReply
{
    // Starts at a value other than SOAP_OK, so a reply that was never filled in cannot pass for a
    // successful call.
    int status = -1;
    long type = 0;
    bool hasError = false;
    int32_t errorCode = 0;
    std::wstring errorText;
    int32_t success = 0;
};

CheckoutReply AskCheckout(int port, const std::vector<int>& pages, const std::vector<int>& eis)
{
    const std::string endpoint = "http://127.0.0.1:" + std::to_string(port);
    KivraMiniSSvrProxy proxy(endpoint.c_str());
    // Writing to a connection the service has closed would otherwise raise SIGPIPE and end the
    // test process; with this flag the call returns an error instead.
    proxy.socket_flags = MSG_NOSIGNAL;
    // Allocated in the proxy's memory, which releases it, so there is no delete here; -1 asks for
    // a single object, not an array.
    auto* request = soap_new_mkivra__RetirarPagina_Request(&proxy, -1);
    request->m_CheckoutLayout = true;
    request->m_AllEis = true;
    request->m_StageId = 12;
    // The request stores plain pointers to mutable numbers, so it gets copies of the const
    // arguments, and these must live until the call has returned.
    std::vector<int> pageIds = pages, eiIds = eis;
    request->__sizePaginas = static_cast<int>(pageIds.size());
    request->m_Paginas = pageIds.data();
    request->__sizeEis = static_cast<int>(eiIds.size());
    request->m_Eis = eiIds.data();
    mkivra__Response answer{};
    CheckoutReply reply;
    reply.status = proxy.Command(request, answer);
    // On a failed call or an empty answer the reply goes back with type 0, which the test's type
    // check then rejects.
    if (reply.status != SOAP_OK || answer._response == nullptr)
        return reply;
    // The answer is held through its base class; the type number tells which response it is and is
    // checked before the cast below.
    reply.type = answer._response->soap_type();
    if (const mkivra__Info* error = answer._response->m_Error)
    {
        reply.hasError = true;
        reply.errorCode = error->m_Codigo;
        // Copied into the reply because the answer's memory belongs to the proxy, which is
        // destroyed when this function ends.
        reply.errorText = error->m_Descripcion;
    }
    if (reply.type == SOAP_TYPE_mkivra__RetirarPagina_Response)
        reply.success = static_cast<mkivra__RetirarPagina_Response*>(answer._response)->m_nSuccess;
    return reply;
}
} // namespace

TEST_F(KivraCheckout, CompanionRequestRunsTheCheckOutOnTheMainThreadAndRepliesItsOutcome)
{
    // The request handlers have to be in place before the service begins to accept calls.
    RegisterMiniRequests();
    KivraMiniSSvrImpl service{"localhost", 0, 100};
    service.SetIoTimeout(std::chrono::seconds(5));
    ASSERT_TRUE(service.Start());
    // The test's thread is the host's main thread: it runs the queued order.
    const auto answered = [](std::future<CheckoutReply>& reply)
    {
        // Polls without waiting, so this thread stays free to run orders. A plain get() would
        // block it while the client waits for the very order that this thread has to run, and
        // neither would finish.
        return RunOrdersUntil(
            [&] { return reply.wait_for(std::chrono::seconds(0)) == std::future_status::ready; });
    };

    // The client needs a thread of its own, since its call returns after the check-out has been
    // carried out here.
    auto reply = std::async(std::launch::async,
                            [&] {
                                return AskCheckout(service.GetPort(), {1001, 1003}, {3003});
                            });
    ASSERT_TRUE(answered(reply));
    const CheckoutReply done = reply.get();
    EXPECT_EQ(done.status, SOAP_OK);
    EXPECT_EQ(done.type, SOAP_TYPE_mkivra__RetirarPagina_Response);
    EXPECT_FALSE(done.hasError) << WideToUtf8(done.errorText);
    // A check-out that worked is reported as -1, so a test for a positive number would misread it.
    EXPECT_EQ(done.success, -1);
    const auto checkouts = RequestsOf(SCCheckOut::kCode);
    ASSERT_EQ(checkouts.size(), 1u);
    const WireItem& sent = checkouts[0].params;
    EXPECT_FALSE(wire::Get(sent, SCCheckOut::ReadOnly));
    EXPECT_TRUE(wire::Get(sent, SCCheckOut::CheckOutLayout));
    // The client set the layout flag and left content alone, and the request to the server repeats
    // exactly that.
    EXPECT_FALSE(wire::Get(sent, SCCheckOut::CheckOutContent));
    EXPECT_TRUE(wire::Get(sent, SCCheckOut::AllEntities));
    EXPECT_EQ(wire::Get(sent, SCCheckOut::StageId), 12);
    EXPECT_EQ(wire::Get(sent, SCCheckOut::PageIds), (std::vector<int32_t>{1001, 1003}));
    // Pages and EIs travel as separate lists; the EI given by the client is added to the request
    // and does not replace the pages.
    EXPECT_EQ(wire::Get(sent, SCCheckOut::EntityIds), std::vector<int32_t>{3003});
    EXPECT_EQ(OpenWithId(100).size(), 1u);
    EXPECT_EQ(OpenWithId(101).size(), 1u);

    // A check-out that fails tells the companion application so.
    ScriptedReply refusal;
    // The scripted refusal makes the outcome independent of who holds page 1005 in the fixture.
    refusal.error = {ERR_CHECKOUTDOC, L"Locked"};
    StandInServer().ScriptReply(SCCheckOut::kCode, refusal);
    auto refused = std::async(std::launch::async, [&] { return AskCheckout(service.GetPort(), {1005}, {}); });
    ASSERT_TRUE(answered(refused));
    const CheckoutReply failed = refused.get();
    EXPECT_TRUE(failed.hasError);
    // The code and text of the server's refusal arrive at the client as they were scripted, having
    // passed through the order and the service.
    EXPECT_EQ(failed.errorCode, ERR_CHECKOUTDOC);
    EXPECT_EQ(failed.errorText, L"Locked");
    // Both client calls have been answered by now, so stopping the service cuts no exchange short.
    service.Stop();
}
