// Around the check-out: undoing it, merging the server's last version on its own, documents
// fetched from the server, the names the check-out gives files, and EIs the server deleted.

#include "tests/commonVrell/WorkflowFixture.h"

#include "commonVrell/document/KivraServerDocument.h"
#include "commonVrell/document/NorlaVrellItemData.h"
#include "commonVrell/document/TarvoDocFromServer.h"
#include "commonVrell/orders/KivraCheckoutFiles.h"
#include "commonVrell/orders/KivraODeshacerRetirarPagina.h"
#include "commonVrell/orders/TarvoMergeDoc.h"

#include "host/text/TextStories.h"
#include "soap/Commands/SCCheckDeletedObjects.h"
#include "soap/Commands/SCCheckOut.h"
#include "soap/Commands/SCDownloadDoc.h"
#include "soap/Commands/SCGetDocuments.h"
#include "soap/Commands/SCGetLastDocument.h"
#include "soap/Commands/SCUndoCheckOut.h"
#include "soap/access/TarvoServerCall.h"
#include "soap/records/AssetRecords.h"

#include <xercesc/dom/DOMException.hpp>
#include <xercesc/util/OutOfMemoryException.hpp>
#include <xercesc/util/PlatformUtils.hpp>

#include "host/model/Pages.h"

#include "common/NorlaException.h"
#include "common/SCErrorTypes.h"
#include "common/TarvoCompression.h"
#include "common/TextConversions.h"

namespace fs = std::filesystem;

namespace
{
// Tests here script refusals and altered answers for two commands, so the destructor drops both
// scripts before another test can receive them.
class KivraWorkflowDocuments : public WorkflowFixture
{
protected:
    ~KivraWorkflowDocuments() override
    {
        for (int32_t code : {SCGetLastDocument::kCode, SCUndoCheckOut::kCode})
            StandInServer().ClearScript(code);
    }
};
} // namespace

TEST_F(KivraWorkflowDocuments, UndoCheckOutSendsTheEIsClosesTheDocumentAndRemovesItsSideFile)
{
    ASSERT_EQ(CheckOut({1001, 1002})->GetErrorCode(), 0);
    KivraDocument document = OpenWithId(100).front();
    // The larger id is checked out for content only here.
    document.SetEIFlagsA(2002, true, false);
    std::wstring path;
    ASSERT_TRUE(document.GetFilePath(path));
    // The side file has the same folder and stem as the working copy and the extension .mvl.
    const fs::path side = WideToPath(path).replace_extension(".mvl");
    WriteWholeFile(side, "annotations");
    // The check-out made requests too; from here on the list holds those of the undo.
    StandInServer().ClearRequests();

    // The ids are added out of order and one of them twice. They must go out in a single request,
    // sorted and without the repeat: 2001, 2002.
    KivraODeshacerRetirarPagina order(false);
    order.AddEi(2002);
    order.AddEi(2001);
    order.AddEi(2002);
    order.Ejecutar();
    EXPECT_EQ(order.GetErrorCode(), 0);

    const auto undos = RequestsOf(SCUndoCheckOut::kCode);
    ASSERT_EQ(undos.size(), 1u);
    const WireItem& sent = undos[0].params;
    EXPECT_EQ(wire::Get(sent, SCUndoCheckOut::EntityIds), (std::vector<int32_t>{2001, 2002}));
    EXPECT_EQ(wire::Get(sent, SCUndoCheckOut::Item3), 1);
    // The flags of the largest id.
    EXPECT_TRUE(wire::Get(sent, SCUndoCheckOut::ContentCheckedOut));
    EXPECT_FALSE(wire::Get(sent, SCUndoCheckOut::LayoutCheckedOut));

    EXPECT_TRUE(OpenWithId(100).empty());
    EXPECT_FALSE(fs::exists(side));
    EXPECT_TRUE(fs::exists(WideToPath(path))) << "the working copy itself stays";
    EXPECT_EQ(tarvo_.ContentManager().GetDocumentNotices(),
              (std::vector<std::wstring>{L"closed 100", L"dropped 100"}));

    // The server has the page back: another user may take it.
    AsUser(2,
           []
           {
               TarvoServerCall call;
               SCCheckOut checkOut;
               checkOut.Append(SCCheckOut::PageIds, 1001);
               checkOut.Set(SCCheckOut::CheckOutLayout, true);
               EXPECT_TRUE(call.Perform(checkOut, nullptr, false));
           });
}

TEST_F(KivraWorkflowDocuments, UndoWithoutAnOpenCopyOfTheEIsSendsNothing)
{
    // The message names the smallest id given, so 12 and 7 report 7, and an empty order reports 0.
    // The request list is checked after both rounds, since neither may reach the server.
    for (const std::vector<int32_t>& ids : {std::vector<int32_t>{12, 7}, std::vector<int32_t>{}})
    {
        KivraODeshacerRetirarPagina order(false);
        for (int32_t id : ids)
            order.AddEi(id);
        order.Ejecutar();
        EXPECT_EQ(order.GetErrorCode(), ERR_NOEI);
        EXPECT_EQ(order.GetMessage(), ids.empty() ? L"Id EI: 0" : L"Id EI: 7");
    }
    EXPECT_TRUE(RequestsOf(SCUndoCheckOut::kCode).empty());
}

TEST_F(KivraWorkflowDocuments, RefusedUndoLeavesTheDocumentOpenAndUnchanged)
{
    ASSERT_EQ(CheckOut({1001})->GetErrorCode(), 0);
    // The server itself refuses, in contrast to the test before, where the order finds out on its
    // own that there is nothing to undo.
    ScriptedReply refusal;
    refusal.error = {ERR_DESBLOQUEAR_EI, L"Not now"};
    StandInServer().ScriptReply(SCUndoCheckOut::kCode, refusal);

    KivraODeshacerRetirarPagina order(false);
    order.AddEi(2001);
    order.Ejecutar();
    // A refusal doesn't turn up in the order's error code, so 0 here doesn't mean that the undo
    // took place. The checks below are what show it did not: the document is open, its flag is set
    // and no notice was sent.
    EXPECT_EQ(order.GetErrorCode(), 0) << "the call has shown the refusal";
    ASSERT_EQ(OpenWithId(100).size(), 1u);
    EXPECT_TRUE(OpenWithId(100).front().IsEIFlagA(2001));
    EXPECT_TRUE(tarvo_.ContentManager().GetDocumentNotices().empty());
}

TEST_F(KivraWorkflowDocuments, MergeNeedsAnOpenWorkingCopyAndAnOpenableServerVersion)
{
    // Without an open copy there is nothing to merge into, and Merge returns false before it asks
    // the server for a version.
    TarvoMergeDoc nothingOpen;
    EXPECT_FALSE(nothingOpen.Merge(100));
    EXPECT_TRUE(RequestsOf(SCGetLastDocument::kCode).empty());

    ASSERT_EQ(CheckOut({1001})->GetErrorCode(), 0);
    // Works on a copy of the stored record, raised to version 2 so that it is newer than the open
    // copy's 1 and therefore worth merging. The attached file can't be opened as a document, which
    // makes the merge fail after the download and not before it.
    WireItem record = StandInServer().Store().Collection("documents").at(100);
    wire::Set(record, SDInfoDoc::Version, 2);
    const fs::path bad = folder_ / "roto.indd";
    WriteWholeFile(bad, "not a document");
    wire::Put(record, SDInfoDoc::File.kPosition, WireItem::AttachedFile(bad, L"roto.indd", ""));
    ScriptedReply reply;
    reply.data = WireItem::Array({record});
    StandInServer().ScriptReply(SCGetLastDocument::kCode, reply);

    TarvoMergeDoc merge;
    EXPECT_FALSE(merge.Merge(100));
    EXPECT_EQ(RequestsOf(SCGetLastDocument::kCode).size(), 1u);
    // The downloaded file stays in Documentos/100 after this failure, unlike the file that
    // MergeFromInfo fetches in the next test.
    EXPECT_EQ(FilesIn(InRepository("Documentos/100")), std::vector<std::string>{"roto.indd"});
    ASSERT_EQ(OpenWithId(100).size(), 1u);
    // The version must stay at 1. If 2 were recorded without its content, the copy would pass for
    // up to date and the missing changes would go unnoticed.
    EXPECT_EQ(OpenWithId(100).front().GetVersion(), 1) << "nothing merged, nothing recorded";
}

TEST_F(KivraWorkflowDocuments, MergeFromInfoOfAStylesDocumentDownloadsItAndMergesNothing)
{
    ASSERT_EQ(CheckOut({1001})->GetErrorCode(), 0);
    KivraDocument target = OpenWithId(100).front();
    SDInfoDoc styles;
    styles.Set(SDInfoDoc::DocumentId, 200);
    styles.Set(SDInfoDoc::FileReference, L"estilos-diario.indd");
    styles.Set(SDInfoDoc::DocumentKind, 9);
    StandInServer().ClearRequests();

    TarvoMergeDoc merge;
    // The result is false although the download went through, because nothing was merged. The path
    // can still be asked for afterwards, but the file behind it is gone.
    EXPECT_FALSE(merge.MergeFromInfo(styles, target));
    EXPECT_EQ(RequestsOf(SCDownloadDoc::kCode).size(), 1u);
    EXPECT_EQ(WideToPath(merge.GetDownloadedPath()).filename(), "estilos-diario.indd");
    EXPECT_FALSE(fs::exists(WideToPath(merge.GetDownloadedPath()))) << "what merged nothing goes";
    // The open target is the one document left, so the styles document was not left open.
    EXPECT_EQ(App().GetDocuments().size(), 1u);
}

// The editor package of a newer version comes into a folder of its own in Temp and goes once
// merged, so that a file of the same name there (the styles file of a check-out) stays. A merge
// that fails in any way, memory running out and the XML library's own errors included, is a
// failed merge for the caller's error path, never an exception past it.
TEST_F(KivraWorkflowDocuments, AnEditorPackageIsMergedFromAFolderOfItsOwnAndAnyFailureIsAFailedMerge)
{
    ASSERT_EQ(CheckOut({1001})->GetErrorCode(), 0);
    KivraDocument target = OpenWithId(100).front();
    const fs::path package = folder_ / "package.tarvoe";
    {
        // The package is a small archive with a list of its EIs and one content file, EI-12.xml,
        // for the EI that the list names.
        const std::string document =
            R"(<TarvoEiDoc><EIFILES><EIFILE idei="12" type="2"/></EIFILES></TarvoEiDoc>)";
        TarvoCompression archive(PathToWide(package));
        ASSERT_TRUE(archive.OpenForWrite());
        archive.AddEntry(L"document.xml", document.data(), document.size());
        archive.AddEntry(L"EI-12.xml", "<CONTENT/>", 10);
        // The archive has to be closed before it is served, since the file is complete on disk
        // only then.
        ASSERT_TRUE(archive.Close());
    }
    const fs::path temp = WideToPath(Repository().GetTempPath());
    fs::create_directories(temp);
    // This file has the same name as the package. A download straight into Temp would overwrite it
    // or delete it in the clean-up, and the last check of the loop would find out.
    WriteWholeFile(temp / "package.tarvoe", "the styles of the check-out");
    ScriptedReply download;
    download.data = WireItem::Array({WireItem::AttachedFile(package, L"package.tarvoe", "")});
    StandInServer().ScriptReply(SCDownloadDoc::kCode, download);
    // The server and the session outlive the test.
    const std::shared_ptr<void> cleanup(nullptr,
                                        [this](void*)
                                        {
                                            StandInServer().ClearScript(SCDownloadDoc::kCode);
                                            tarvo_.MergePlacer().SetMergeFailure(nullptr);
                                        });
    SDInfoDoc newer;
    newer.Set(SDInfoDoc::DocumentId, 100);
    newer.Set(SDInfoDoc::FileReference, L"package.tarvoe");
    newer.Set(SDInfoDoc::DocumentKind, 10);
    const std::vector<std::string> before = FilesIn(temp);

    struct Case
    {
        const char* name;
        std::function<void()> failure;
        bool merged;
    };
    // The two Xerces exceptions are not derived from std::exception, so a handler for that type
    // alone would let them through. They need handling of their own, or a catch-all, for the merge
    // to return false here.
    const Case cases[] = {
        {"merged", nullptr, true},
        {"memory runs out", [] { throw std::bad_alloc(); }, false},
        {"memory runs out in the XML library", [] { throw xercesc::OutOfMemoryException(); }, false},
        {"the XML library fails",
         []
         {
             // The memory manager named here is set up when Xerces is initialised, so this line
             // relies on that having happened.
             throw xercesc::DOMException(xercesc::DOMException::NOT_SUPPORTED_ERR, 0,
                                         xercesc::XMLPlatformUtils::fgMemoryManager);
         },
         false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        tarvo_.MergePlacer().SetMergeFailure(c.failure);
        // The placer's list of merges runs on from case to case, so each case compares with the
        // count it started from: one more if merged, the same if it failed.
        const std::size_t merges = tarvo_.MergePlacer().GetMerges().size();
        TarvoMergeDoc merge;
        EXPECT_EQ(merge.MergeFromInfo(newer, target), c.merged);
        EXPECT_EQ(tarvo_.MergePlacer().GetMerges().size(), merges + (c.merged ? 1 : 0));
        // The listing was taken with the styles file already in place, so equality means two
        // things: the folder made for the download is gone, and nothing else went with it.
        EXPECT_EQ(FilesIn(temp), before) << "the download is gone";
        EXPECT_EQ(ReadWholeFile(temp / "package.tarvoe"), "the styles of the check-out");
    }
}

TEST_F(KivraWorkflowDocuments, DocumentsFromTheServerAreOpenedWithTheirOwnEIs)
{
    TarvoDocFromServer none;
    try
    {
        // Asking without a single id is an error of the caller. It ends in an exception before any
        // request is made.
        none.GetDocuments(false, false, false, false);
        ADD_FAILURE() << "no exception";
    }
    catch (const NorlaSoapException& e)
    {
        EXPECT_EQ(e.Code(), ERR_ERROR_INTERNO);
    }
    EXPECT_TRUE(RequestsOf(SCGetDocuments::kCode).empty());

    TarvoDocFromServer documents;
    // Added in descending order, sent in ascending order. The smallest id, 100, also names the
    // folder that both files go into.
    documents.AddDocumentId(101);
    documents.AddDocumentId(100);
    documents.GetDocuments(false, false, false, false);
    const auto requests = RequestsOf(SCGetDocuments::kCode);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(wire::Get(requests[0].params, SCGetDocuments::Item1), (std::vector<int32_t>{100, 101}));
    // Both files arrive in the folder of the smallest id.
    EXPECT_EQ(FilesIn(InRepository("Paginas/100")),
              (std::vector<std::string>{"edn-20260302-p01.indd", "edn-20260302-p03.indd"}));
    ASSERT_EQ(documents.GetOpenedDocuments().size(), 2u);

    // The opened documents are kept by document id, so they are looked up by id and not by the
    // order of adding.
    const KivraDocument first = documents.GetOpenedDocuments().at(100);
    EXPECT_EQ(first.GetDocId(), 100);
    EXPECT_EQ(first.GetVersion(), 1);
    EXPECT_EQ(first.GetCheckInValue(), 1);
    EXPECT_EQ(first.GetPreviewScale(), 500);
    std::set<int32_t> eis;
    first.GetAllEIIds(eis);
    // Both documents came in one answer, and each record must take up just its own EIs. Mixed
    // records would make a later check-in or undo act on the other document's EIs.
    EXPECT_EQ(eis, (std::set<int32_t>{2001, 2002, 3001, 3002, 3003})) << "no EI of document 101";
    EXPECT_EQ(first.GetEIPageId(3003), 1002);
    EXPECT_TRUE(first.GetRecord()->FindEI(3003)->FirstFlag);

    KivraPage page;
    documents.GetPage(101, false, page);
    EXPECT_TRUE(page.IsValid());
    // Comparing the databases proves that the page belongs to document 101 and not to the first
    // one opened.
    EXPECT_EQ(page.GetDatabase(), documents.GetOpenedDocuments().at(101).GetDatabase());
    try
    {
        // No document 555 is open, and the failure is an exception instead of an invalid page. The
        // next test asks for the same id while such a document is open and gets its page.
        documents.GetPage(555, false, page);
        ADD_FAILURE() << "no exception";
    }
    catch (const NorlaSoapException& e)
    {
        EXPECT_EQ(e.Code(), ERR_ERROR_INTERNO);
        EXPECT_STREQ(e.what(), "Document page not found");
    }

    // Closing also empties the list of opened documents, so nothing in it refers to a closed one.
    // The notices arrive in ascending order of id.
    documents.CloseDocuments(true);
    EXPECT_TRUE(App().GetDocuments().empty());
    EXPECT_TRUE(documents.GetOpenedDocuments().empty());
    EXPECT_EQ(tarvo_.ContentManager().GetDocumentNotices(),
              (std::vector<std::wstring>{L"closed 100", L"closed 101"}));
}

TEST_F(KivraWorkflowDocuments, PageOfTheSideAskedForOrElseTheFirstPage)
{
    KivraDocument document = NewServerDocument(L"sides", 3, 555);
    auto& host = *dynamic_cast<host::Document*>(document.GetDatabase());
    // Taken once, before the loop: switching facing pages changes the sides of the pages but not
    // their UIDs.
    const std::vector<host::UID> pages = host.GetAllPages();
    // This object has fetched nothing itself. GetPage still finds document 555, because that
    // document is open in the application.
    const TarvoDocFromServer documents;
    // Facing pages: right (side 2), left (side 3), right; single-sided pages all have side 1.
    for (const auto& [facing, sideFlag, expected] : {std::tuple{true, true, 0}, std::tuple{true, false, 1},
                                                     std::tuple{false, true, 0}, std::tuple{false, false, 0}})
    {
        host::Pages::SetFacingPages(host, facing);
        KivraPage page;
        documents.GetPage(555, sideFlag, page);
        EXPECT_EQ(page.GetUID(), pages[static_cast<std::size_t>(expected)]) << facing << sideFlag;
    }
}

TEST_F(KivraWorkflowDocuments, DeletedEIsLeaveTheirBoxesTextTagsInsertionPointsAndRecord)
{
    ASSERT_EQ(CheckOut({1001})->GetErrorCode(), 0);
    KivraDocument document = OpenWithId(100).front();
    auto& host = *dynamic_cast<host::Document*>(document.GetDatabase());
    // The text holds two insertion points, at 7 after "Borrada" and at 15 at the end. The first is
    // marked for EI 9999, which is going to be deleted, and the second for 2001, which stays. The
    // two tagged runs, 0 to 7 and 8 to 15, lie around the first point without covering it.
    const host::UID frame =
        host::TextStories::CreateTextFrame(host, host.GetSpreads().front(), host.GetLayers().front(),
                                           {10, 10, 300, 100}, WithInsPoints(u"Borrada| y viva|"));
    const host::UIDRef story{&host, host::TextStories::GetStory(host, frame)};
    MarkInsPoints(story, {9999, 2001});
    Tag(story, 0, 7, {6, 9999, 1});
    Tag(story, 8, 7, {6, 2001, 1});
    KivraPageItem gone(&host, frame);
    {
        NorlaVrellItemData data(gone);
        data.SetEIId(9999);
        data.SetEIType(2);
        data.SetPreviewName(L"p.png");
    }
    // Enters 9999 in the document's record, so that it is among the ids the document asks the
    // server about.
    document.SetEIInfo(9999, 9999, 1001, false, false);
    StandInServer().ClearRequests();

    document.CheckDeletedEIs();
    const auto asked = RequestsOf(SCCheckDeletedObjects::kCode);
    ASSERT_EQ(asked.size(), 1u);
    // Collected in a set, because the order in which the EIs are asked about is of no importance.
    // The check covers the EIs of the whole document, not just those of the page that was checked
    // out.
    std::set<int32_t> askedIds;
    for (const WireItem& object : wire::Get(asked[0].params, SCCheckDeletedObjects::Objects))
    {
        EXPECT_EQ(wire::Get(object, SDObject::ObjectKind), 6);
        askedIds.insert(wire::Get(object, SDObject::ObjectId));
    }
    EXPECT_EQ(askedIds, (std::set<int32_t>{2001, 2002, 3001, 3002, 3003, 9999}));

    std::set<int32_t> left;
    document.GetAllEIIds(left);
    EXPECT_FALSE(left.contains(9999));
    // Read through a new object, so that the values come from the box and not from what the
    // earlier object was given. The box isn't left without an EI: it falls back to the page's own,
    // 2001 with type 1, and the old preview name is emptied so that it doesn't show the deleted
    // content.
    NorlaVrellItemData data(gone);
    EXPECT_EQ(data.GetEIId(), 2001) << "the page's own EI";
    EXPECT_EQ(data.GetEIType(), 1);
    EXPECT_EQ(data.GetPreviewName(), L"");
    // Removing the insertion point at 7 moves all that follows one place to the left. The run of
    // 2001 goes from 8 to 7 and keeps its length of 7, and the point marked for 2001 goes from 15
    // to 14. The words of the deleted run stay in the text; it is their tag that goes.
    EXPECT_EQ(Tags(story), (std::vector<std::tuple<int, int, int32_t>>{{7, 7, 2001}}));
    EXPECT_EQ(tarvo_.TagUtils().GetRemovedTags(), (std::vector<TarvoTextTag>{{6, 9999, 1}}));
    // The deleted EI has no box any more: its insertion point goes; the page's EI keeps its own.
    EXPECT_EQ(host::TextStories::GetText(host, story.uid), WithInsPoints(u"Borrada y viva|"));
    EXPECT_EQ(InsPoints(story), (std::vector<std::pair<int, int32_t>>{{14, 2001}}));
}

namespace
{
// One name given by the server and the place where the file must end up. The reference decides
// where the download arrives, and it also supplies the final name when the document has none.
struct NamingCase
{
    const char* name;
    std::wstring documentName;
    std::wstring reference;
    bool readOnly;
    std::string expected; // relative to the repository; empty: refused
};

// GoogleTest finds this function through the namespace of its argument, so it has to stay in the
// same one as NamingCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const NamingCase& naming, std::ostream* out)
{
    *out << naming.name;
}

// Adds the parameter to the workflow fixture, so these cases have the same repository and user
// interface as the other tests.
class KivraCheckoutNames : public WorkflowFixture, public testing::WithParamInterface<NamingCase>
{
};
} // namespace

TEST_P(KivraCheckoutNames, DownloadIsMovedUnderItsSafeName)
{
    const NamingCase& c = GetParam();
    const KivraCheckoutFiles files(Repository(), c.readOnly);
    KivraServerDocument document;
    document.docId = 42;
    document.name = c.documentName;
    document.fileReference = c.reference;
    // A refused reference has no download path, so there is nowhere to write. In the other cases
    // the file is put where the download would have left it, for MoveIntoPlace to pick up.
    if (const std::wstring downloaded = files.DownloadedPath(c.reference); !downloaded.empty())
        WriteWholeFile(WideToPath(downloaded), "bytes");

    std::wstring problem;
    const std::wstring moved = files.MoveIntoPlace(document, problem);
    if (c.expected.empty())
    {
        // A refusal shows in three ways at once: the path is empty, the problem is filled in, and
        // the user has seen exactly that text in a single alert. A caller that showed the problem
        // again would tell the user twice.
        EXPECT_EQ(moved, L"");
        EXPECT_FALSE(problem.empty());
        EXPECT_EQ(Alerts(), std::vector<std::wstring>{problem});
        return;
    }
    EXPECT_EQ(WideToPath(moved), InRepository(c.expected));
    EXPECT_EQ(ReadWholeFile(InRepository(c.expected)), "bytes");
    // An empty Temp shows that the file was moved and not copied.
    EXPECT_TRUE(FilesIn(InRepository("Temp")).empty());
}

// The document's name comes before the reference. Separators turn into underscores, so ../../fuera
// becomes .._.._fuera and stays inside the document's folder. A read-only copy goes to SoloLectura
// and gets -SL ahead of the extension: x.indd becomes x-SL.indd. A reference of just two dots
// leaves no usable file name and is refused.
INSTANTIATE_TEST_SUITE_P(
    Names, KivraCheckoutNames,
    testing::Values(NamingCase{"ReadOnlyByName", L"Page 3", L"x.indd", true, "SoloLectura/42/Page 3-SL.indd"},
                    NamingCase{"ReadOnlyByReference", L"", L"x.indd", true, "SoloLectura/42/x-SL.indd"},
                    NamingCase{"WorkingCopyByName", L"Page 3", L"x.indd", false, "Paginas/42/Page 3.indd"},
                    NamingCase{"SeparatorsInTheName", L"../../fuera", L"x.indd", false,
                               "Paginas/42/.._.._fuera.indd"},
                    NamingCase{"SeparatorsInTheReference", L"", L"../x.indd", false, "Paginas/42/.._x.indd"},
                    NamingCase{"ReferenceRefused", L"", L"..", false, ""}),
    [](const testing::TestParamInfo<NamingCase>& info) { return std::string(info.param.name); });

TEST_F(KivraWorkflowDocuments, ExpectedLocalCopyIsNamedByStemOrByIdAndHandedVersion)
{
    const KivraCheckoutFiles files(Repository(), false);
    KivraServerDocument document;
    document.docId = 123;
    document.handedVersion = 7;
    // Without a stem the name is made from the document id and the handed version, filled up to
    // five digits: 123 and 7 give p123(00007).indd.
    EXPECT_EQ(WideToPath(files.ExpectedLocalPath(document)), InRepository("Paginas/123/p123(00007).indd"));
    // A stem takes precedence over id and version, and its separator is replaced just as in the
    // names above: mi/copia becomes mi_copia.
    document.fileStem = L"mi/copia";
    EXPECT_EQ(WideToPath(files.ExpectedLocalPath(document)), InRepository("Paginas/123/mi_copia.indd"));
}

TEST_F(KivraWorkflowDocuments, MoveOntoTheFileOfAnOpenDocumentIsRefused)
{
    ASSERT_EQ(CheckOut({1001})->GetErrorCode(), 0);
    const KivraCheckoutFiles files(Repository(), false);
    KivraServerDocument document;
    document.docId = 100;
    // The name leads to the same file that the check-out above has open, in the folder of the same
    // document id, so the move would have to replace a file in use.
    document.name = L"EDN 2026-03-02 páginas 1-2";
    document.fileReference = L"edn-20260302-p01.indd";
    WriteWholeFile(WideToPath(files.DownloadedPath(document.fileReference)), "new bytes");
    // Drops what the check-out may have shown, so that the refusal's alert is the only one
    // compared.
    UI().ClearRecorded();

    std::wstring problem;
    EXPECT_EQ(files.MoveIntoPlace(document, problem), L"");
    EXPECT_EQ(problem, L"The document EDN 2026-03-02 páginas 1-2.indd is already open.");
    EXPECT_EQ(Alerts(), std::vector<std::wstring>{problem});
    // The open document's file must keep its content. Checking the empty result alone would miss a
    // move that overwrote the file first and reported the problem afterwards.
    EXPECT_NE(ReadWholeFile(InRepository("Paginas/100/EDN 2026-03-02 páginas 1-2.indd")), "new bytes");
}
