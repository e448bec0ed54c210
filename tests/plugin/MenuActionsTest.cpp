// What the Tarvo menu's own actions do, run through the host's action registry as a pick of the
// menu would: the preview opener, the styles update, the display and tag toggles, the document
// utility, and the rule that an action's exception ends in the logs and one error message.

#include "common/Folders.h"
#include "common/TextConversions.h"
#include "commonVrell/document/KivraDocument.h"
#include "plugin/PluginLoginData.h"
#include "plugin/actions/KivraEIPreview.h"
#include "session/api/KivraDocData.h"
#include "session/api/SessionInterfaceIDs.h"
#include "soap/Commands/SCDownloadDocStyles.h"
#include "soap/Commands/SCGetExportGroupList.h"
#include "soap/records/AssetRecords.h"
#include "soap/session/TarvoPrivileges.h"
#include "tests/plugin/PluginFixture.h"
#include "tests/support/ChildProgram.h"
#include "tests/support/StandInServer.h"
#include "tools/content-server/WireRecord.h"

#include "host/kernel/ObjectInterfaces.h"
#include "host/text/TextStories.h"

#include <gtest/gtest.h>

#include <fstream>
#include <thread>

namespace fs = std::filesystem;

namespace
{
class MenuActions : public PluginFixture
{
protected:
    void SetUp() override
    {
        PluginFixture::SetUp();
        ServeDemoFixture();
        // A file left by an earlier run would let a check for a downloaded file pass without any
        // download. A folder that does not exist is no error for remove_all.
        fs::remove_all(Repository());
        LoadPluginLoggedIn();
    }
    void TearDown() override
    {
        PluginFixture::TearDown();
        QuietStandInServer();
    }

    fs::path Repository() const { return fs::path(GetHomeFolder()) / "Tarvo-LOCAL" / "ana"; }

    // Layout document 100 in front with a box of the EI and EI type selected.
    KivraDocument OpenLayout(int32_t eiId, int32_t eiType)
    {
        host::Document& doc = session_->GetApplication().NewDocument(L"Doc", 1);
        KivraDocument handle(&doc, host::Database::kRootUID);
        // The number comes back as a folder name: the styles test looks under Paginas/100.
        handle.SetDocId(100);
        handle.SetDocKind(kKivraDocLayout);
        handle.SetInstPupId(1);
        handle.SetEIInfo(eiId, eiId, 1001, true, true);
        handle.SaveRecord();
        const host::UID frame = host::TextStories::CreateTextFrame(
            doc, doc.GetSpreads().front(), doc.GetLayers().front(), {40, 60, 300, 40}, u"Texto");
        // The type decides how far a preview gets: 3 is refused as no entity information box,
        // while 101 and 104 pass that check and go on to the search for a group.
        KivraPageItem box(&doc, frame);
        box.SetEIId(eiId);
        box.SetEIType(eiType);
        session_->GetApplication().SetSelection({frame});
        return handle;
    }

    // An opener that writes its arguments, one per line, into the file.
    std::string RecordingOpener(const fs::path& record)
    {
        const fs::path opener = folder_ / "opener.sh";
        // The script writes the argument count first, then the arguments, since printf reuses its
        // format for each value. A single address therefore gives "1", a newline, the address and
        // a newline; an address split in two would start with "2".
        WriteWholeFile(opener, "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > '" + record.string() + "'\n");
        fs::permissions(opener, fs::perms::owner_all);
        return opener.string();
    }

    // Returns an empty string after 30 seconds, so an opener that never ran fails the caller's
    // comparison instead of hanging the test.
    static std::string WaitForFile(const fs::path& file)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        // The shell creates the file before printf fills it, so an empty file counts as not ready.
        // The exists test goes first because file_size throws on a missing file.
        while (!fs::exists(file) || fs::file_size(file) == 0)
        {
            if (std::chrono::steady_clock::now() > deadline)
                return {};
            std::this_thread::yield();
        }
        std::ifstream in(file);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    // Joins title and text with ": ", in recorded order, so an alert without a title starts with
    // the colon. Dialogs are recorded under another kind and do not show up here.
    std::vector<std::wstring> Alerts()
    {
        std::vector<std::wstring> texts;
        for (const auto& alert : ui_->GetRecorded("alert"))
            texts.push_back(alert.title + L": " + alert.text);
        return texts;
    }

    // ASSERT_TRUE leaves this helper, not the test that called it: after a failed pick the test is
    // marked failed but runs on.
    void Pick(host::ActionID action) { ASSERT_TRUE(session_->GetActions().DoAction(action)); }
};

// The groups of an export group list answer.
ScriptedReply Groups(std::vector<std::pair<std::wstring, std::wstring>> groups)
{
    std::vector<WireItem> rows;
    for (auto& [address, types] : groups)
    {
        WireItem row = wire::New<SDExportGroup>();
        wire::Set(row, SDExportGroup::AddressTemplate, address);
        wire::Set(row, SDExportGroup::EITypes, types);
        rows.push_back(std::move(row));
    }
    ScriptedReply reply;
    // The answer is a list whose single element is the list of rows, hence the two nested arrays.
    reply.data = WireItem::Array({WireItem::Array(std::move(rows))});
    return reply;
}
} // namespace

// An entry counts as a whole or not at all: "1x" is dropped, not read as 1.
TEST(EIPreview, TypeListsKeepTheirNumbersOnly)
{
    EXPECT_EQ(KivraEIPreview::ParseTypeList(L"101,,102"), (std::vector<int32_t>{101, 102}));
    EXPECT_EQ(KivraEIPreview::ParseTypeList(L"web,7,1x"), (std::vector<int32_t>{7}));
    EXPECT_TRUE(KivraEIPreview::ParseTypeList(L"").empty());
    const std::vector<KivraEIPreview::ExportGroup> groups = {
        {L"", L""}, {L"https://a/%id%", L"1,2"}, {L"https://b/%id%/%idinstpub%/%id%", L""}};
    EXPECT_EQ(KivraEIPreview::FindAddress(groups, 2, 55, 3), std::wstring(L"https://a/55"));
    EXPECT_EQ(KivraEIPreview::FindAddress(groups, 101, 55, 3), std::wstring(L"https://b/55/3/55"));
    EXPECT_TRUE(KivraEIPreview::IsWebAddress("https://b/55"));
    EXPECT_TRUE(KivraEIPreview::IsWebAddress("HTTP://b"));
    EXPECT_FALSE(KivraEIPreview::IsWebAddress("file:///etc/passwd"));
    EXPECT_FALSE(KivraEIPreview::IsWebAddress("javascript:alert(1)"));
    // A web scheme is not enough: the two slashes must follow it.
    EXPECT_FALSE(KivraEIPreview::IsWebAddress("https:evil"));
}

TEST_F(MenuActions, ThePreviewGoesToTheOpenerAsOneArgumentAndNoShell)
{
    OpenLayout(3001, 101);
    const fs::path record = folder_ / "opened.txt";
    const fs::path planted = folder_ / "planted";
    session_->GetPlatform().SetOpener(RecordingOpener(record));
    // A shell would run the touch after the semicolon and the one inside $( ). The type list has
    // an empty entry in the middle and must still serve the box's type 101.
    StandInServer().ScriptReply(SCGetExportGroupList::kCode,
                                Groups({{L"https://preview.example.org/%id%;touch " + PathToWide(planted) +
                                             L";$(touch " + PathToWide(planted) + L")?p=%idinstpub%",
                                         L"101,,102"}}));
    Pick(0x18626E);
    const std::string opened = WaitForFile(record);
    EXPECT_EQ(opened, "1\nhttps://preview.example.org/3001;touch " + planted.string() + ";$(touch " +
                          planted.string() + ")?p=1\n");
    // Checked after the opener has written its record; before that, a missing file would prove
    // nothing.
    EXPECT_FALSE(fs::exists(planted));
    EXPECT_TRUE(Alerts().empty());
}

TEST_F(MenuActions, APreviewNeedsAnEIBoxAGroupForItsTypeAndAWebAddress)
{
    const fs::path record = folder_ / "opened.txt";
    session_->GetPlatform().SetOpener(RecordingOpener(record));
    OpenLayout(3001, 3);
    Pick(0x18626E);
    session_->GetApplication().CloseAll();

    OpenLayout(3001, 104);
    Pick(0x18626E); // the demo groups serve types 1, 2, 101 and 102
    // The empty type list serves type 104, so a group is found this time and the refusal comes
    // from the file: address. The user reads the same message as when no group fits.
    StandInServer().ScriptReply(SCGetExportGroupList::kCode, Groups({{L"file:///etc/%id%", L""}}));
    Pick(0x18626E);
    EXPECT_EQ(Alerts(), (std::vector<std::wstring>{L"Tarvo: You must select an entity information box.",
                                                   L"Tarvo: This entity information has no preview.",
                                                   L"Tarvo: This entity information has no preview."}));
    EXPECT_FALSE(fs::exists(record));
}

TEST_F(MenuActions, UpdateStylesPutsTheServersFileUnderPaginas)
{
    OpenLayout(3001, 3);
    Pick(0x186267);
    EXPECT_EQ(Alerts(), std::vector<std::wstring>{L"Document styles: Document styles succesfully updated"});
    EXPECT_TRUE(fs::is_regular_file(Repository() / "Paginas" / "100" / "estilos-diario.indd"));
    // is_empty throws on a missing folder, so Temp has to exist and hold nothing once the file is
    // in place.
    EXPECT_TRUE(fs::is_empty(Repository() / "Temp"));
}

TEST_F(MenuActions, UpdateStylesOfADocumentNotOnTheServerSaysSo)
{
    KivraDocument doc = OpenLayout(3001, 3);
    doc.SetDocId(0);
    doc.SaveRecord();
    // Forgets what was sent while the plug-in loaded, so the empty list below speaks for this pick
    // alone.
    StandInServer().ClearRequests();
    Pick(0x186267);
    EXPECT_EQ(Alerts(),
              std::vector<std::wstring>{L"Document styles: Error: styles document does not exists."});
    EXPECT_TRUE(StandInServer().Requests().empty());
}

TEST_F(MenuActions, DisplayAndTagTogglesFlipTheSessionsFlags)
{
    OpenLayout(3001, 3);
    Pick(0x18623A);
    Pick(0x18625D);
    Pick(0x18623F);
    Pick(0x186215);
    Pick(0x186223);
    EXPECT_FALSE(tarvo_->DisplaySettings().ShowsPageFrames());
    EXPECT_FALSE(tarvo_->DisplaySettings().ShowsInsertionPoints());
    EXPECT_TRUE(tarvo_->DisplaySettings().ShowsAnnotations());
    EXPECT_FALSE(tarvo_->TagUtils().AreTagMarksShown());
    EXPECT_TRUE(tarvo_->TagUtils().GetTagSwitchTwo());
    // Each display flag went through the session's own command for it.
    for (const uint32_t command : {0xC1A30u, 0xC1A3Au, 0xC1A4Du})
        EXPECT_EQ(tarvo_->DisplaySettings().ProcessedCommands(command), 1) << std::hex << command;
    Pick(0x18623A);
    EXPECT_TRUE(tarvo_->DisplaySettings().ShowsPageFrames());
    EXPECT_FALSE(tarvo_->DisplaySettings().ShowsInsertionPoints()) << "another command's flag stays";
    // The menu's check mark has to follow the flag: this action's three picks turn it off, on and
    // off again, while 0x18623F keeps the mark from its single pick.
    EXPECT_TRUE(session_->GetActions().GetState(0x18623A).checked);
    Pick(0x18623A);
    EXPECT_FALSE(session_->GetActions().GetState(0x18623A).checked);
    EXPECT_TRUE(session_->GetActions().GetState(0x18623F).checked);
}

// The document utility runs while the session marks the document busy, and the mark is gone after;
// a document never saved has no file for the host to check, and the user reads so.
TEST_F(MenuActions, TheDocumentUtilityRunsWhileTheDocumentIsMarkedBusy)
{
    KivraDocument doc = OpenLayout(3001, 3);
    const host::UIDRef root = doc.GetUIDRef();
    // Queries the document anew at each call, so the answer is the mark at that moment.
    const auto busy = [root]
    { return host::QueryObjectInterface<KivraDocData>(root, tarvo::session::kDocumentDataIID)->IsBusy(); };
    std::vector<bool> busyWhileShown;
    // Any text that is not an alert adds a false, so the expected {true} means one text in all, an
    // alert, shown while the document was busy.
    session_->GetUserInterface().SetTextListener([&](const std::string& kind, const std::wstring&)
                                                 { busyWhileShown.push_back(kind == "alert" && busy()); });
    Pick(0x18624A);
    // The listener holds references to this test's locals and must be gone before they are.
    session_->GetUserInterface().SetTextListener({});
    EXPECT_EQ(
        Alerts(),
        std::vector<std::wstring>{
            L"Check Document File: The document \"Doc\" has no file yet: save it, then check its file."});
    EXPECT_EQ(busyWhileShown, std::vector<bool>{true});
    EXPECT_FALSE(busy());
}

TEST_F(MenuActions, AnActionsExceptionEndsInTheLogsAndOneMessage)
{
    OpenLayout(3001, 3);
    // Replaces the tag check with one that throws, to bring an exception out of the action's own
    // work.
    seams_->verifyTags = [](KivraDocument&) { throw std::runtime_error("the checker broke"); };
    Pick(0x186278);
    const auto dialogs = ui_->GetRecorded("dialog");
    // Has to stop the test when it fails, because the lines below index the first dialog.
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_NE(dialogs[0].text.find(L"There is more information in Tarvo logs"), std::wstring::npos)
        << WideToUtf8(dialogs[0].text);
    EXPECT_NE(dialogs[0].text.find(L"36"), std::wstring::npos) << WideToUtf8(dialogs[0].text);
}

TEST_F(MenuActions, CommitTagsTellsTheSessionAndShowsTheCheckersResult)
{
    OpenLayout(3001, 3);
    seams_->commitTagChecker = [](KivraDocument&) { return 1; };
    Pick(0x186219);
    seams_->commitTagChecker = [](KivraDocument&) { return 0; };
    Pick(0x186219);
    // Both picks count, the refused one too: the session is told of the commit whatever the
    // checker returns, and the result (1 refused, 0 committed) changes the message alone.
    EXPECT_EQ(tarvo_->TagUtils().GetCommittedDocuments().size(), 2u);
    EXPECT_EQ(Alerts(), (std::vector<std::wstring>{L": The tags could not be committed.",
                                                   L": The tags have been committed."}));
}
