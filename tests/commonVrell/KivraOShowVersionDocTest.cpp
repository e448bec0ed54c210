// The show-version order: server versions and local backup copies opened as detached copies in
// the repository's VersionControl folder, versions already open, names that cannot name a file,
// server errors and copies that do not open.

#include "tests/commonVrell/OrderServerFixture.h"

#include "commonVrell/orders/KivraOShowVersionDoc.h"

#include "commonVrell/document/NorlaVrellItemData.h"
#include "commonVrell/document/NorlaVrellPageData.h"
#include <fmt/xchar.h>

#include "host/model/PageItems.h"
#include "host/text/CustomTextAttributes.h"
#include "host/text/TextStories.h"
#include "host/ui/ScriptedFrontEnd.h"
#include "soap/Commands/SCDownloadDocVersion.h"
#include "soap/records/DocumentRecords.h"
#include "tools/content-server/WireRecord.h"

#include "common/SCErrorTypes.h"
#include "common/annotations/NorlaAnnotTextShape.h"
#include "commonVrell/annotations/NorlaAnnotDoc.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace
{
// The attribute that tags text with an entity id. WriteBoundCopy puts it on a story and
// ExpectDetached requires the story to be free of it.
constexpr uint32_t kTagAttribute = 0xC1A09;
// The id is also the folder name, both under VersionControl and under Copias/Paginas.
constexpr int32_t kDocument = 100;

// WriteBoundCopy makes a file full of server bindings, a test offers it as a server version or as
// a local backup, Show runs the order for one entry, and ExpectDetached checks that the opened
// copy has lost each of those bindings. Tests with several entries build the order themselves.
class ShowVersion : public OrderServerFixture
{
protected:
    host::ScriptedFrontEnd& UI()
    {
        return dynamic_cast<host::ScriptedFrontEnd&>(session_.GetUserInterface().GetFrontEnd());
    }
    static host::Document& Host(const KivraDocument& doc)
    {
        // The document's database has to be a host::Document for this cast.
        return *dynamic_cast<host::Document*>(doc.GetDatabase());
    }

    // A checked-out copy of the document as a check-in leaves it: page and box records, an EI,
    // a locked box with locked content and a tagged story. Saved to the path and closed.
    void WriteBoundCopy(const fs::path& path)
    {
        KivraDocument doc = NewServerDocument(L"bound", 1, kDocument);
        host::Document& d = Host(doc);
        // The same ids recur below: entity 3001 in the box record and the text tag, page 1001 in
        // the page record.
        doc.SetEIInfo(3001, 3001, 1001, true, true);
        NorlaVrellPageData(doc.GetPageByIndex(0)).SetPageId(1001);
        const host::UID frame = host::TextStories::CreateTextFrame(
            d, d.GetSpreads().front(), d.GetLayers().front(), {10, 10, 200, 50}, u"Texto etiquetado");
        // The range from 0 to 5 covers "Texto" and leaves the second word untagged.
        host::CustomTextAttributes::Apply(d, host::TextStories::GetStory(d, frame), 0, 5, kTagAttribute,
                                          host::AttributeValue::Int32(3001));
        {
            NorlaVrellItemData data(VrellPageItem(&d, frame));
            data.SetEIId(3001);
            data.SetBoxId(4);
        }
        host::PageItems::SetLocked(d, {&d, {frame}}, true);
        // The box and its content are locked separately, so detaching has to undo two things.
        host::PageItems::SetContentLocks(d, frame, true, true);
        auto* note = new NorlaAnnotTextShape(5, 5, 50, 20);
        note->SetAuthor(3, L"Eva", L"");
        SpreadAnnotations(d, d.GetSpreads().front())->Add(note);
        // The record is stored before SaveAs, so that the file carries the binding.
        doc.SaveRecord();
        // A failed ASSERT leaves this helper but not the calling test, which then goes on without
        // the file.
        ASSERT_TRUE(doc.SaveAs(PathToWide(path), false));
        // Closed so that the order meets a file on disk and not a document that is already open.
        doc.Close();
    }

    // What is left of the server binding in the open copy at the path.
    void ExpectDetached(const fs::path& path)
    {
        // Looks the document up by its path among the open ones, so the order must have left the
        // copy open.
        const KivraDocument copy(PathToWide(path));
        ASSERT_TRUE(copy.IsValid()) << path;
        host::Document& d = Host(copy);
        EXPECT_EQ(copy.GetDocId(), 0);
        std::set<int32_t> eis;
        copy.GetAllEIIds(eis);
        EXPECT_TRUE(eis.empty());
        EXPECT_EQ(NorlaVrellPageData(copy.GetPageByIndex(0)).GetPageId(), 0);
        std::vector<KivraPageItem> items;
        copy.GetPageItems(items, true, false, false, false);
        // The text frame is the one box WriteBoundCopy makes; the checks below rely on items[0].
        ASSERT_EQ(items.size(), 1u);
        // Comparing with a default record covers the whole box record at once, the entity and box
        // ids included.
        EXPECT_EQ(NorlaVrellItemData(items[0]).GetStored(), NorlaVrellItemData::Stored{});
        EXPECT_FALSE(host::PageItems::IsLocked(d, items[0].GetUID()));
        EXPECT_FALSE(items[0].GetContentFlag());
        EXPECT_TRUE(
            host::CustomTextAttributes::GetRanges(d, host::TextStories::GetStory(d, items[0].GetUID()))
                .empty());
        std::vector<NorlaAnnotShape*> annotations;
        NorlaAnnotDoc(d).GetAll(annotations);
        EXPECT_TRUE(annotations.empty()) << "a shown version carries no annotations";
        // Detaching changes the copy, so an unmodified document means that those changes were
        // saved.
        EXPECT_FALSE(d.IsModified());
    }

    fs::path VersionControl() const { return Repository() / "VersionControl" / std::to_string(kDocument); }

    // A server version is given by its number with an empty name, a local copy by its name with
    // version 0. Failures the order reports as a code need expectedError.
    void Show(int32_t version, bool local, const std::wstring& name, int32_t expectedError = 0)
    {
        KivraOShowVersionDoc order(true);
        order.AddVersion(kDocument, version, local, name);
        order.Run();
        order.Wait();
        EXPECT_EQ(order.GetErrorCode(), expectedError) << WideToUtf8(order.GetMessage());
    }
};
} // namespace

TEST_F(ShowVersion, AServerVersionOpensDetachedUnderItsShownName)
{
    const fs::path stored = folder_ / "stored" / "portada.tdoc";
    fs::create_directories(stored.parent_path());
    WriteBoundCopy(stored);
    // Makes the stored file the server's version 5 of the document.
    Model().FindDocument(kDocument)->versions[5] = stored;

    Show(5, false, L"");
    const auto requests = RequestsOf(SCDownloadDocVersion::kCode);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(Describe(requests[0].params), "array[int:100, int:5, boolean:false]");
    // The shown name is built from the name in the server's record, so version 5 adds " (v5)"
    // before the extension.
    const std::wstring shown =
        wire::Get(Model().FindDocument(kDocument)->record, SDInfoDoc::DocumentName) + L" (v5)";
    const fs::path copy = VersionControl() / WideToPath(shown + L".tdoc");
    ExpectDetached(copy);
    // The copy on disk is detached too.
    App().CloseDocument(*App().FindDocument(juce::File(copy.string())));
    KivraDocument reopened;
    // Opened from disk after the open copy was closed, so a binding left in the file would show.
    ASSERT_TRUE(reopened.Open(PathToWide(copy), false));
    EXPECT_EQ(reopened.GetDocId(), 0);
    // Nothing of the download stays behind in Temp.
    EXPECT_TRUE(fs::is_empty(Repository() / "Temp"));
    const auto progress = UI().GetRecorded("progress");
    ASSERT_EQ(progress.size(), 2u);
    EXPECT_EQ(progress[0].title, L"Mostrando Versiones");
    EXPECT_EQ(progress[1].text, L"Analizando versiones");
    EXPECT_TRUE(UI().GetOpenProgress().empty());
}

TEST_F(ShowVersion, AVersionAlreadyOpenIsNotOpenedAgain)
{
    const fs::path stored = folder_ / "stored.tdoc";
    WriteBoundCopy(stored);
    Model().FindDocument(kDocument)->versions[5] = stored;
    Show(5, false, L"");
    const std::size_t open = App().GetDocuments().size();

    Show(5, false, L"");
    // The second request still fetches the version; it is the opening that is skipped, so the
    // number of documents stays the same.
    EXPECT_EQ(RequestsOf(SCDownloadDocVersion::kCode).size(), 2u);
    EXPECT_EQ(App().GetDocuments().size(), open);
    EXPECT_TRUE(fs::is_empty(Repository() / "Temp"));

    // A local copy already open under VersionControl is not copied again.
    fs::create_directories(Repository() / "Copias" / "Paginas" / "100");
    WriteBoundCopy(Repository() / "Copias" / "Paginas" / "100" / "Portada-V7-2.indd");
    // The backup is Portada-V7-2.indd. It is found without its extension, and the copy takes the
    // name exactly as given, with none.
    Show(0, true, L"Portada-V7-2");
    ASSERT_TRUE(fs::exists(VersionControl() / "Portada-V7-2"));
    const auto written = fs::last_write_time(VersionControl() / "Portada-V7-2");
    Show(0, true, L"Portada-V7-2");
    // An unchanged write time shows that the copy on disk was not overwritten.
    EXPECT_EQ(fs::last_write_time(VersionControl() / "Portada-V7-2"), written);
}

TEST_F(ShowVersion, ALocalBackupCopyOpensDetachedUnderTheNameGiven)
{
    const fs::path backups = Repository() / "Copias" / "Paginas" / "100";
    fs::create_directories(backups);
    WriteBoundCopy(backups / "Portada-V7-2.indd");
    WriteBoundCopy(backups / "Contra.tdoc");

    Show(0, true, L"Portada-V7-2");
    // Here the name has its extension already and matches the backup as it stands.
    Show(0, true, L"Contra.tdoc");
    ExpectDetached(VersionControl() / "Portada-V7-2");
    ExpectDetached(VersionControl() / "Contra.tdoc");
    // The backup copies stay as they were.
    KivraDocument backup;
    ASSERT_TRUE(backup.Open(PathToWide(backups / "Contra.tdoc"), false));
    // The backup still has its document id, so detaching touched the copy alone.
    EXPECT_EQ(backup.GetDocId(), kDocument);
    EXPECT_TRUE(RequestsOf(SCDownloadDocVersion::kCode).empty());
}

TEST_F(ShowVersion, NothingHappensForAnEmptyNameOrAMissingBackup)
{
    const std::size_t open = App().GetDocuments().size();
    // Both calls expect error 0: an empty name and a missing backup are passed over in silence.
    Show(0, true, L"");
    Show(0, true, L"missing");
    EXPECT_EQ(App().GetDocuments().size(), open);
    EXPECT_TRUE(UI().GetRecorded("alert").empty());
    // The folder may or may not exist by now. The existence test comes first because is_empty
    // throws on a missing path.
    EXPECT_TRUE(!fs::exists(VersionControl()) || fs::is_empty(VersionControl()));
}

TEST_F(ShowVersion, ServerErrorsAndRefusedNamesAreReportedAndLaterEntriesStillRun)
{
    const fs::path backups = Repository() / "Copias" / "Paginas" / "100";
    fs::create_directories(backups);
    WriteBoundCopy(backups / "Contra.tdoc");

    KivraOShowVersionDoc order(false);
    // The server has no version 99, so this entry fails, and the local copy after it must still
    // open.
    order.AddVersion(kDocument, 99, false, L"");
    order.AddVersion(kDocument, 0, true, L"Contra.tdoc");
    order.Run();
    // The success of the second entry does not clear the error of the first.
    EXPECT_EQ(order.GetErrorCode(), ERR_VERSION);
    EXPECT_FALSE(order.GetMessage().empty());
    ExpectDetached(VersionControl() / "Contra.tdoc");

    KivraOShowVersionDoc refused(false);
    refused.AddVersion(kDocument, 0, true, L"..");
    refused.Run();
    EXPECT_EQ(refused.GetErrorCode(), ERR_ABRIRDOC);
    std::vector<fs::path> shown;
    for (const auto& entry : fs::directory_iterator(VersionControl()))
        shown.push_back(entry.path().filename());
    // Neither failed entry left a file. With a single name expected, the unspecified order of
    // directory_iterator does not matter.
    EXPECT_EQ(shown, std::vector<fs::path>{"Contra.tdoc"});

    // A server that never answers is a failure too, not a version shown.
    ScriptedFault cut;
    // The connection is cut instead of answered, which has to come out as ERR_SOAP.
    cut.kind = ScriptedFault::Kind::CloseConnection;
    StandInServer().ScriptFault(SCDownloadDocVersion::kCode, cut);
    KivraOShowVersionDoc unanswered(false);
    unanswered.AddVersion(kDocument, 1, false, L"");
    unanswered.Run();
    StandInServer().ClearScript(SCDownloadDocVersion::kCode);
    EXPECT_EQ(unanswered.GetErrorCode(), ERR_SOAP);
}

TEST_F(ShowVersion, ACopyThatDoesNotOpenAsksToDropTheLocalInformation)
{
    const fs::path backups = Repository() / "Copias" / "Paginas" / "100";
    fs::create_directories(backups);
    // The file can be copied but not opened, which leads to the question to the user.
    WriteWholeFile(backups / "Roto.indd", "not a host document");

    // The answer is queued before Show because the alert comes up while the order runs. Show
    // expects error 0, so the failed opening is not reported as a code.
    UI().QueueAlertAnswer(2);
    Show(0, true, L"Roto.indd");
    UI().QueueAlertAnswer(1);
    Show(0, true, L"Roto.indd");

    const auto alerts = UI().GetRecorded("alert");
    ASSERT_EQ(alerts.size(), 2u);
    EXPECT_EQ(alerts[0].title, L"Tarvo");
    EXPECT_EQ(alerts[0].text, L"Can not find document:\n" + PathToWide(VersionControl() / "Roto.indd") +
                                  L"\nDo you want to remove local document information?");
    // Two questions but one notice: just one of the two answers drops the local information.
    EXPECT_EQ(tarvo_.ContentManager().GetDocumentNotices(), std::vector<std::wstring>{L"droppedLocal"});
}

TEST_F(ShowVersion, AFileSystemErrorIsReportedForItsEntryAndTheLaterEntriesStillRun)
{
    struct Case
    {
        const char* name;
        int32_t version;
        bool local;
        std::wstring fileName;
        fs::path blocked; // a folder where the copy would go
    };
    const fs::path backups = Repository() / "Copias" / "Paginas" / "100";
    fs::create_directories(backups);
    WriteBoundCopy(backups / "Blocked.tdoc");
    WriteBoundCopy(backups / "Later.tdoc");
    const std::vector<Case> cases = {
        {"a local copy", 0, true, L"Blocked.tdoc", VersionControl() / "Blocked.tdoc"},
        {"a server version", 1, false, L"", VersionControl()},
    };
    // The two cases block the copy at different levels: a folder stands where the file
    // Blocked.tdoc would go, or a file stands where the VersionControl folder of the document
    // would go.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Removes what the previous case left, and CloseAll below closes the copies it opened, so
        // that Later.tdoc is not taken as already open.
        fs::remove_all(VersionControl());
        App().CloseAll();
        // The server's copy goes under its shown name: its folder is blocked by a file there.
        if (c.local)
            fs::create_directories(c.blocked / "inside");
        else
            WriteWholeFile(c.blocked, "a file where the folder goes");

        KivraOShowVersionDoc order(false);
        order.AddVersion(kDocument, c.version, c.local, c.fileName);
        order.AddVersion(kDocument, 0, true, L"Later.tdoc");
        order.Run();
        EXPECT_EQ(order.GetErrorCode(), ERR_ABRIRDOC);
        // The message names the entry that failed, for instance "Version 0 of document 100: " for
        // the local copy.
        EXPECT_NE(order.GetMessage().find(fmt::format(L"Version {} of document 100: ", c.version)),
                  std::wstring::npos)
            << WideToUtf8(order.GetMessage());
        // In the server case a file blocks the whole folder, so Later.tdoc cannot be written there
        // either and is not checked.
        if (c.local)
            ExpectDetached(VersionControl() / "Later.tdoc");
        fs::remove_all(VersionControl());
    }
}
