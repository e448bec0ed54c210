// Pages checked out and in through the object-property palette and the Tarvo menu in tarvo-host,
// against the stand-in server, where transfers go wrong: a check-in whose upload is cut leaves
// every stage as it was, a check-out whose download is cut says the connection was lost, and the
// file a later fixture folder brings is the one a check-out gets.

#include "tests/plugin/CompanionRunnerFixture.h"

#include "common/TextConversions.h"
#include "soap/Commands/SCCheckIn.h"
#include "soap/Commands/SCCheckOut.h"
#include "soap/Commands/SCDownloadDoc.h"
#include "soap/Commands/SCSyncDocPages.h"
#include "soap/Commands/SCUnlockDocument.h"
#include "soap/Commands/SCUploadFile.h"
#include "soap/records/ServerObjects.h"
#include "tools/content-server/WireRecord.h"

#include <gmock/gmock.h>

namespace fs = std::filesystem;
using testing::HasSubstr;
using testing::Not;

namespace
{
// The line of the component in a `ui dump` after the position.
std::string DumpLine(const std::string& out, const std::string& id, std::size_t from = 0)
{
    const std::size_t at = out.find(" " + id + " ", from);
    if (at == std::string::npos)
        return {};
    return out.substr(at, out.find('\n', at) - at);
}

class checkout_checkin_host : public CompanionWithRunner
{
protected:
    // The demo fixture, whose answers to every command of the type break off so, for a session
    // of these further lines.
    void ServeBreakingOff(int32_t command, ScriptedFault::Kind kind, const std::string& session)
    {
        ServeDemoFixture();
        home_.WriteSession("server", session);
        ScriptedFault fault;
        fault.kind = kind;
        fault.cutAfterBytes = 100;
        StandInServer().ScriptFault(command, fault);
    }
    // Lists the documents in the object-property palette and checks out the pages of the row.
    static std::string CheckOutRow(int row)
    {
        return "palette show ObjectProperties\n"
               "ui set objectKind Document\n"
               "ui press applyFilter\nidle 1\n"
               "ui select objectTable " +
               std::to_string(row) +
               "\nidle 0\n"
               "ui popup TarvoItemsList(7)(0)(0) Check out\n"
               "idle 2\n";
    }
};
} // namespace

TEST_F(checkout_checkin_host, a_check_in_whose_upload_is_cut_leaves_every_stage_as_it_was)
{
    ServeBreakingOff(SCUploadFile::kCode, ScriptedFault::Kind::CloseConnection,
                     "[Login]\nCheckInWorkflow=true\n[Privileges]\nAll=true\n");
    // Document 103: its first page, 1007, is in Maquetación, the page's entity Pendiente. The
    // check-in moves both on, its upload is cut; the next check-in asks for the stages again.
    const ProgramResult run = RunHostScript(CheckOutRow(3) + "menu Tarvo:Check In:Layout and Content\n"
                                                             "ui set page0.stage Redacción\n"
                                                             "ui set ei0.stage En redacción\n"
                                                             "ui dump dialog\n"
                                                             "ui press btOk\n"
                                                             "idle 5\n"
                                                             "menu Tarvo:Check In:Layout and Content\n"
                                                             "ui dump dialog\n"
                                                             "ui press btOk\n"
                                                             "idle 5\n"
                                                             "quit\n");
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_THAT(DumpLine(run.out, "page0.stage"), HasSubstr("\"Redacción\"")) << run.out;
    EXPECT_THAT(DumpLine(run.out, "ei0.stage"), HasSubstr("\"En redacción\"")) << run.out;

    // The synchronisation carried the stages, the upload broke off, the check-in ended unlocked.
    const auto syncs = RequestsOf(SCSyncDocPages::kCode);
    ASSERT_FALSE(syncs.empty()) << run.out;
    const auto& sentPages = wire::Get(syncs[0].params, SCSyncDocPages::Pages);
    ASSERT_FALSE(sentPages.empty());
    EXPECT_EQ(wire::Get(sentPages[0], SDInfoSyncDocPages::PageId), 1007);
    EXPECT_EQ(wire::Get(sentPages[0], SDInfoSyncDocPages::NewStageId), 11);
    const auto& sentEntities = wire::Get(syncs[0].params, SCSyncDocPages::EntityStages);
    ASSERT_EQ(sentEntities.size(), 1u);
    const int32_t entity = wire::Get(sentEntities[0], SDInfoStage::EIId);
    EXPECT_EQ(wire::Get(sentEntities[0], SDInfoStage::NewStageId), 41);
    EXPECT_FALSE(RequestsOf(SCUploadFile::kCode).empty());
    EXPECT_TRUE(RequestsOf(SCCheckIn::kCode).empty());
    const auto unlocks = RequestsOf(SCUnlockDocument::kCode);
    ASSERT_FALSE(unlocks.empty()) << run.out;
    EXPECT_EQ(wire::Get(unlocks[0].params, SCUnlockDocument::DocumentIds), (std::vector<int32_t>{103}));

    // What the user is shown at the next check-in: the stages as they were.
    const std::size_t cutAt = run.out.find("progress: Uploading document");
    ASSERT_NE(cutAt, std::string::npos) << run.out;
    EXPECT_THAT(DumpLine(run.out, "page0.stage", cutAt), HasSubstr("\"Maquetación\"")) << run.out;
    EXPECT_THAT(DumpLine(run.out, "ei0.stage", cutAt), HasSubstr("\"Pendiente\"")) << run.out;
    EXPECT_EQ(wire::Get(StandInServer().Store().Find(SOPage::kKind, 1007).value(), SOPage::PageStageId), 10);
    EXPECT_EQ(
        wire::Get(StandInServer().Store().Find(SOInfEntity::kKind, entity).value(), SOInfEntity::StageId),
        40);
}

TEST_F(checkout_checkin_host, a_check_out_whose_download_is_cut_says_the_connection_to_the_server_was_lost)
{
    // The answer's attachment breaks off after 100 bytes.
    ServeBreakingOff(SCDownloadDoc::kCode, ScriptedFault::Kind::CutAttachments,
                     "[Privileges]\n1087=*\n1095=*\n10=*\n");
    const ProgramResult run = RunHostScript(CheckOutRow(0) + "quit\n");
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    ASSERT_FALSE(RequestsOf(SCDownloadDoc::kCode).empty()) << run.out;
    const std::string lost =
        "The connection to the server 127.0.0.1:" + std::to_string(StandInServer().Port()) +
        " was lost before it answered.\n";
    // The error at the download, then the check-out's own with the same reason.
    EXPECT_THAT(run.out, HasSubstr("dialog: Tarvo Error: 7 SOAP connection failure\n" + lost)) << run.out;
    EXPECT_THAT(run.out, HasSubstr("alert: Tarvo: Error downloading document\n" + lost)) << run.out;
    EXPECT_THAT(run.out, Not(HasSubstr("End of file"))) << run.out;
    EXPECT_THAT(run.out, Not(HasSubstr("recv delay"))) << run.out;
}

TEST_F(checkout_checkin_host, a_document_file_a_later_fixture_folder_brings_is_the_one_checked_out)
{
    // The later folder's file of document 100 (the demo's has two pages) has three.
    const fs::path later = home_ / "later";
    fs::create_directories(later / "files");
    host::Document& replacement = session_->GetApplication().NewDocument(L"Reemplazo", 3);
    session_->GetApplication().SaveDocumentAs(
        replacement, juce::File((later / "files" / "edn-20260302-p01.indd").string()));
    session_->GetApplication().CloseAll();

    ChildProgram server({(BuildFolder() / "tools" / "content-server" / "tarvo-content-server").string(),
                         "--port", "0", "--fixture", TARVO_DEMO_FIXTURE, "--fixture",
                         TARVO_DEMO_FIXTURE_FILES, "--fixture", later.string()},
                        home_.Path());
    const std::string listening = server.FirstLine(std::chrono::seconds(30));
    const std::string prefix = "listening on http://127.0.0.1:";
    ASSERT_EQ(listening.rfind(prefix, 0), 0u) << listening;
    WriteWholeFile(home_ / "config" / "TarvoClient.cfg",
                   "[HOST]\nHost=127.0.0.1\nPort=" +
                       listening.substr(prefix.size(), listening.size() - prefix.size() - 1) +
                       "\nLocalPort1=" + std::to_string(home_.LocalPort()) + "\n");
    home_.WriteSession("server", "[Privileges]\n1087=*\n1095=*\n10=*\n");
    const ProgramResult run = RunHostScript(CheckOutRow(0) + "quit\n");
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_THAT(run.out, Not(HasSubstr("alert:"))) << run.out;
    EXPECT_EQ(server.Finish(true).status, 0);

    const fs::path checkedOut =
        home_.Path() / "Tarvo-LOCAL" / "ana" / "Paginas" / "100" / "EDN 2026-03-02 páginas 1-2.indd";
    ASSERT_TRUE(fs::exists(checkedOut)) << run.out;
    host::Document& opened = session_->GetApplication().OpenDocument(juce::File(checkedOut.string()), false);
    EXPECT_EQ(opened.GetAllPages().size(), 3u);
    session_->GetApplication().CloseAll();
}
