// The session's content folder as users meet it in tarvo-host: two hosts on one home saving one
// entity's content, a save cut at chosen instants, a content folder the host cannot write, a
// damaged content folder at start. What each host printed (its alerts and the content tree), the
// saved page, the content folder's files, the session's log and the stand-in server's request log
// show what the users see.
#include "tests/plugin/ContentRunnerFixture.h"
#include "tests/support/LoopbackHttp.h"
#include "tests/support/Utf16Bytes.h"

#include "host/kernel/ObjectInterfaces.h"
#include "host/text/CustomTextAttributes.h"
#include "session/SessionSelectionItemsSuite.h"
#include "session/SessionTagUtils.h"
#include "session/api/KivraDocData.h"
#include "session/api/SessionInterfaceIDs.h"
#include "soap/records/DocumentRecords.h"
#include "soap/records/ServerObjects.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <fstream>
#include <regex>
#include <sstream>

#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;
using testing::HasSubstr;

namespace
{
class ContentFolderRunner : public ContentRunner
{
protected:
    // The page's tag index on the photo frame in the saved document, as the file holds it.
    int32_t SavedTag(const fs::path& file, host::UID photo)
    {
        host::Application& app = session_->GetApplication();
        host::Document& doc = app.OpenDocument(juce::File(file.string()), false);
        const int32_t tag = doc.Contains(photo) ? KivraPageItem(&doc, photo).GetTagIndex() : -1;
        app.CloseAll();
        return tag;
    }

    // What a cut save leaves beside the content folder's files.
    static std::vector<std::string> LeftOvers(const fs::path& folder)
    {
        std::vector<std::string> left;
        for (const std::string& name : FilesIn(folder))
            if (name.find("_temp") != std::string::npos || name.ends_with(".pending"))
                left.push_back(name);
        return left;
    }
};

// The host's own configuration in a folder of its own (its palettes, its service's port), as a
// second host started on the same home has; the option that names it.
std::vector<std::string> OwnConfiguration(const fs::path& home, const fs::path& folder)
{
    fs::create_directories(folder);
    std::string config = ReadWholeFile(home / "config" / "TarvoClient.cfg");
    config = std::regex_replace(config, std::regex("LocalPort1=[0-9]+"),
                                "LocalPort1=" + std::to_string(FreeLoopbackPort()));
    WriteWholeFile(folder / "TarvoClient.cfg", config);
    return {"--config-home", folder.string()};
}
} // namespace

// Host 1 checks the page out and host 2 opens a copy of it, on one home; both read entity 3007.
// Host 1 adds an image node, tags its photo frame with it and saves; host 2 then adds a paragraph
// (its node takes an id host 1 never gave), saves a new document without the entity, and renames
// the photo frame and saves the page. The new document is saved; the page's save is refused in
// words that say what to do, and asks whether to take the entity from disk: cancelled, nothing
// changes; taken, the palette shows the folder's tree and the page is saved, and the folder keeps
// host 1's node without host 2's.
TEST_F(ContentFolderRunner, TwoHostsOnOneHomeNeitherOverwritesTheOthersContentNorRepeatsItsIds)
{
    const Frames frames = PreparePage(*ServeDemoFixture());
    ASSERT_NE(frames.photo, host::kInvalidUID);
    const fs::path folder = WriteContentFolder();
    const fs::path oneRead = home_ / "uno-leyo.png", twoRead = home_ / "dos-leyo.png",
                   oneSaved = home_ / "uno-guardo.png";
    const std::string select = "select " + std::to_string(frames.photo) + "\nidle 1\n" + kShowEntity;
    auto first = StartHost("waitfor document 60\n" + select + "content dump\nsnapshot " + oneRead.string() +
                           " Content\nwaitfor file " + twoRead.string() +
                           " 120\n"
                           "content node 1\nidle 1\ncontent element IMG\nidle 1\n"
                           "content dump\nmenu File:Save\nidle 1\nsnapshot " +
                           oneSaved.string() + " Content\nquit\n");
    const ProgramResult checkout = Companion({"RetirarPagina", "--layout", "--content", "--page", "1007"});
    ASSERT_EQ(checkout.status, 0) << checkout.out << checkout.err;
    ASSERT_TRUE(WaitForFile(oneRead)) << first->Out();

    // Host 2: a copy of host 1's page, its own configuration (its service on a port of its own).
    const fs::path page = SavedPage();
    ASSERT_FALSE(page.empty());
    fs::copy_file(page, home_ / "dos.indd");
    const std::string openPage = "open \"" + (home_ / "dos.indd").string() + "\"\nidle 2\n";
    WriteWholeFile(home_ / "dos.script",
                   openPage + kShowEntity + "content dump\nsnapshot " + twoRead.string() +
                       " Content\nwaitfor file " + oneSaved.string() +
                       " 120\n"
                       "content node 1\nidle 1\ncontent element P alt\nidle 1\ncontent dump\n"
                       "new Notas\nchoose \"" +
                       (home_ / "notas.tdoc").string() + "\"\nmenu File:Save As...\nidle 1\n" + openPage +
                       kShowEntity + "name " + std::to_string(frames.photo) +
                       " Foto\nmenu File:Save\nidle 1\ncontent dump\nanswer 1\nmenu File:Save\nidle 2\n"
                       "content dump\nquit\n");
    std::vector<std::string> command{HostProgram(), "--headless",
                                     "--session",   (home_ / "s.ini").string(),
                                     "--script",    (home_ / "dos.script").string()};
    for (const std::string& option : OwnConfiguration(home_.Path(), home_ / "config-dos"))
        command.push_back(option);
    ChildProgram second(command, home_.Path());
    const ProgramResult two = second.Finish(false, std::chrono::seconds(180));
    const ProgramResult one = first->Finish(false, std::chrono::seconds(180));
    ASSERT_EQ(one.status, 0) << one.out << one.err;
    ASSERT_EQ(two.status, 0) << two.out << two.err;

    EXPECT_TRUE(Has(one.out, "3 1 <P> Texto colocado\n4 1 <IMG> \n")) << one.out;
    EXPECT_FALSE(Has(one.out, "alert:")) << one.out;
    // Host 2's node never takes host 1's id.
    const std::string added = "3 1 <P> Texto colocado\n5 1 <P> \n";
    ASSERT_TRUE(Has(two.out, added)) << two.out;
    // The new document is saved; the page's save is refused twice in words, naming the entity, the
    // folder and the way out (cancelled by default, then taken), and nothing else is told.
    EXPECT_TRUE(fs::exists(home_ / "notas.tdoc")) << two.out;
    // The copy opened again is a document of its own, kept in the repository beside the first
    // (its keep writes the page's file only, whatever the entity's content): its saves go there.
    const fs::path secondCopy = home_ / "Tarvo-LOCAL" / "ana" / "Paginas" / "103" / "dos-1.indd";
    const std::string refusal = "alert: Tarvo host: Cannot save " + secondCopy.string() +
                                ": the content of entity 3007 in " + folder.string() +
                                " was changed on disk while it was open. To save, take entity 3007 from "
                                "disk: this host's unsaved changes to entity 3007 are dropped\n";
    const std::string after = two.out.substr(two.out.find(added) + added.size());
    std::vector<std::string> alerts;
    for (std::size_t at = after.find("alert: "); at != std::string::npos; at = after.find("alert: ", at + 1))
        alerts.push_back(after.substr(at, after.find('\n', at) + 1 - at));
    EXPECT_EQ(alerts, (std::vector<std::string>{refusal, refusal})) << two.out;
    // Cancelled, the palette still shows host 2's node; taken from disk, the folder's tree at once,
    // and the page is saved with its change.
    const std::size_t asked = after.find(refusal), answered = after.rfind(refusal);
    ASSERT_NE(asked, answered) << two.out;
    EXPECT_TRUE(Has(after.substr(asked, answered - asked), added)) << two.out;
    const std::string taken = after.substr(answered);
    EXPECT_TRUE(
        Has(taken, "1 0 <CONTENT> \n2 1 <P> Titular del martes\n3 1 <P> Texto colocado\n4 1 <IMG> \n"))
        << two.out;
    EXPECT_FALSE(Has(taken, "5 1 <P>")) << two.out;
    {
        host::Application& app = session_->GetApplication();
        host::Document& saved = app.OpenDocument(juce::File(secondCopy.string()), false);
        EXPECT_EQ(saved.GetObjectName(frames.photo), L"Foto");
        app.CloseAll();
    }
    const std::string kept = ReadWholeFile(folder / "EI-3007.xml");
    EXPECT_THAT(kept, testing::ContainsRegex(R"(<IMG [^>]*nodeid="4")")) << kept;
    EXPECT_THAT(kept, testing::Not(HasSubstr(R"(nodeid="5")"))) << kept;
}

namespace
{
// A save cut at a named instant, and whether the document was written by then.
struct CutSave
{
    const char* instant;
    bool documentWritten;
};

class ContentFolderCutSave : public ContentFolderRunner, public testing::WithParamInterface<CutSave>
{
};
} // namespace

// An image node added and tagged, the save killed at the instant; the next start finds the page's
// tag and the entity's tree agreeing, nothing left beside the content (nor what an earlier cut
// write left), and its check-in sends the entity with the node whenever the folder holds it.
TEST_P(ContentFolderCutSave, TheNextStartFindsThePageAndItsContentAgreeing)
{
    const CutSave cut = GetParam();
    const Frames frames = PreparePage(*ServeDemoFixture());
    ASSERT_NE(frames.photo, host::kInvalidUID);
    const fs::path folder = WriteContentFolder();
    std::unique_ptr<ChildProgram> first;
    {
        ScopedEnv stop("TARVO_SESSION_STOP_AT", cut.instant);
        first = StartHost("waitfor document 60\nselect " + std::to_string(frames.photo) + "\nidle 1\n" +
                          kShowEntity +
                          "content node 1\nidle 1\ncontent element IMG\nidle 1\ncontent dump\n"
                          "save\nquit\n");
    }
    const ProgramResult checkout = Companion({"RetirarPagina", "--layout", "--content", "--page", "1007"});
    ASSERT_EQ(checkout.status, 0) << checkout.out << checkout.err;
    const ProgramResult killed = first->Finish(false);
    ASSERT_TRUE(Has(killed.out, "3 1 <P> Texto colocado\n4 1 <IMG> \n")) << killed.out;
    ASSERT_EQ(killed.status, -1) << "the save went on past " << cut.instant << "\n" << killed.out;

    const fs::path page = SavedPage();
    ASSERT_FALSE(page.empty()) << killed.out;
    EXPECT_EQ(SavedTag(page, frames.photo), cut.documentWritten ? 4 : 0);
    // What a write cut in an earlier run left beside the entity's file goes too.
    WriteWholeFile(folder / "EI-3007_temp5f3a9c01.xml", kContent);
    StandInServer().ClearRequests();
    const fs::path done = home_ / "done.tdoc";
    auto second = StartHost("open \"" + page.string() + "\"\n" + kShowEntity +
                            "content dump\nmenu Tarvo:Check In:Layout and Content\n"
                            "new Hecho\nsaveas " +
                            done.string() + "\nclose\n");
    const bool finished = WaitForFile(done, std::chrono::seconds(60));
    const ProgramResult end = second->Finish(true);
    ASSERT_TRUE(finished) << end.out << end.err;
    EXPECT_FALSE(Has(end.out, "alert:")) << end.out;
    EXPECT_EQ(Has(end.out, "3 1 <P> Texto colocado\n4 1 <IMG> \n"), cut.documentWritten) << end.out;
    EXPECT_EQ(LeftOvers(folder), std::vector<std::string>()) << "the cut save's files are gone";
    if (cut.documentWritten)
        EXPECT_THAT(ContentOfTheCheckIn(end.out), testing::ContainsRegex(R"(<IMG [^>]*nodeid="4")"));
}

INSTANTIATE_TEST_SUITE_P(Instants, ContentFolderCutSave,
                         testing::Values(CutSave{"content-staged", false}, CutSave{"document-written", true},
                                         CutSave{"content-written", true}),
                         [](const testing::TestParamInfo<CutSave>& info)
                         {
                             std::string name = info.param.instant;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

// A content folder the host cannot write: the node added takes an id above the one its ledger
// records, and the save that would keep it fails at once, naming the folder and the entity; the
// check-in after it stops before anything goes up.
TEST_F(ContentFolderRunner, AContentFolderThatCannotBeWrittenFailsTheSaveAndTheCheckInBeforeAnyUpload)
{
    const Frames frames = PreparePage(*ServeDemoFixture());
    ASSERT_NE(frames.photo, host::kInvalidUID);
    const fs::path folder = WriteContentFolder();
    WriteWholeFile(folder / "nodeids.txt", "3007 50\n");
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    // Root writes any folder: the host runs without that power, as a user's program does.
    if (::geteuid() == 0)
        hostPrefix_ = {"setpriv", "--bounding-set=-dac_override,-dac_read_search", "--"};
    auto host =
        StartHost("waitfor document 60\nselect " + std::to_string(frames.photo) + "\nidle 1\n" + kShowEntity +
                  "content node 1\nidle 1\ncontent element IMG\nidle 1\ncontent dump\n"
                  "menu File:Save\nidle 1\n"
                  "menu Tarvo:Check In:Layout and Content\nidle 2\nquit\n");
    const ProgramResult checkout = Companion({"RetirarPagina", "--layout", "--content", "--page", "1007"});
    ASSERT_EQ(checkout.status, 0) << checkout.out << checkout.err;
    const ProgramResult end = host->Finish(false);
    fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add);
    ASSERT_EQ(end.status, 0) << end.out << end.err;
    EXPECT_TRUE(Has(end.out, "3 1 <P> Texto colocado\n51 1 <IMG> \n")) << end.out;
    EXPECT_EQ(ReadWholeFile(folder / "nodeids.txt"), "3007 50\n");

    // The first alert after the node was added is the save's.
    const auto dumped = end.out.find("51 1 <IMG> \n");
    const auto alert = end.out.find("alert: ", dumped);
    ASSERT_NE(alert, std::string::npos) << end.out;
    const std::string told = end.out.substr(alert, end.out.find('\n', alert) - alert);
    EXPECT_THAT(told, testing::StartsWith("alert: Tarvo host: Cannot save ")) << end.out;
    EXPECT_THAT(told, testing::EndsWith(": the content of entity 3007 cannot be kept in " + folder.string() +
                                        ": Permission denied"))
        << end.out;
    // The check-in's own save is refused so too: it stops there, before anything goes up.
    EXPECT_THAT(end.out.substr(alert + told.size()), HasSubstr("alert: Tarvo: Could not save document\n"));
    EXPECT_EQ(RequestsOf(SCUploadFile::kCode).size(), 0u) << end.out;
    EXPECT_EQ(RequestsOf(SCCheckIn::kCode).size(), 0u) << end.out;
    EXPECT_EQ(LeftOvers(folder), std::vector<std::string>());
}

namespace
{
// The session's log lines that name the folder. tarvo-host's session logs to "app_<time>.log" in
// the folder the host runs in, the test's own.
std::string SessionLogOf(const fs::path& contentFolder)
{
    std::string lines;
    for (const std::string& name : FilesIn(fs::current_path()))
        if (name.starts_with("app_") && name.ends_with(".log"))
        {
            std::istringstream log(ReadWholeFile(name));
            for (std::string line; std::getline(log, line);)
                if (line.find(contentFolder.string()) != std::string::npos)
                    lines += line + "\n";
        }
    return lines;
}
} // namespace

// A content folder damaged as another program or the user may leave it: a record whose file line
// is cut by a NUL at "EI-2007.xml" (its document does not exist), FIFOs named as the ledger and the
// edited list, a user's notes, and entity 3007's last node id at the largest. The host starts and
// ends on its own; the folder keeps EI-2007.xml, the notes and the record, which the session's log
// names; the palette shows both entities' trees, and a node added to 3007 is refused in words.
TEST_F(ContentFolderRunner, ADamagedFolderAtStartIsReadWithoutTrust)
{
    const Frames frames = PreparePage(*ServeDemoFixture());
    ASSERT_NE(frames.photo, host::kInvalidUID);
    const fs::path folder = WriteContentFolder();
    const std::string atTheLargest =
        std::regex_replace(kContent, std::regex(R"(lastid="3")"), R"(lastid="2147483647")");
    WriteWholeFile(folder / "EI-3007.xml", atTheLargest);
    const std::string article = R"(<CONTENT nodeid="1" lastid="2" nodeType="structure">)"
                                R"(<P nodeid="2" nodeType="text">Artículo guardado</P></CONTENT>)";
    WriteWholeFile(folder / "EI-2007.xml", article);
    WriteWholeFile(folder / "EI-2007.xsd", kSchema);
    WriteWholeFile(folder / "notes_template.txt", "Plantilla de mis notas\n");
    const std::string record = "save-0123456789abcdef.pending";
    const std::string recordText =
        std::string("file EI-2007.xml\0x\n", 19) + "document " + (home_ / "no-existe.tdoc").string();
    WriteWholeFile(folder / record, recordText);
    for (const char* fifo : {"nodeids.txt", "edited.txt"})
        ASSERT_EQ(::mkfifo((folder / fifo).c_str(), 0600), 0) << fifo;

    auto host =
        StartHost("waitfor document 60\nselect " + std::to_string(frames.photo) + "\nidle 1\n" + kShowEntity +
                  "content dump\ncontent node 1\nidle 1\ncontent element IMG\nidle 1\ncontent dump\n"
                  "ui select TarvoItemsList(6)(0)(1) 0\nidle 1\ncontent dump\nquit\n");
    const ProgramResult checkout = Companion({"RetirarPagina", "--layout", "--content", "--page", "1007"});
    ASSERT_EQ(checkout.status, 0) << checkout.out << checkout.err;
    const ProgramResult end = host->Finish(false, std::chrono::seconds(120));
    ASSERT_EQ(end.status, 0) << "the host ended on its own\n" << end.out << end.err;

    // Both entities' trees; the node past the largest id is refused in words, and none is added.
    const std::string tree3007 = "1 0 <CONTENT> \n2 1 <P> Titular del martes\n3 1 <P> Texto colocado\n";
    const std::string refused =
        "alert: Tarvo: The node cannot be made: entity 3007 has used every node id up "
        "to the largest, 2147483647.\n";
    const auto shown = end.out.find(tree3007);
    ASSERT_NE(shown, std::string::npos) << end.out;
    const auto told = end.out.find(refused, shown);
    EXPECT_NE(told, std::string::npos) << end.out;
    EXPECT_NE(end.out.find(tree3007, told), std::string::npos) << "the tree after it\n" << end.out;
    EXPECT_THAT(end.out, HasSubstr("1 0 <CONTENT> \n2 1 <P> Artículo guardado\n")) << "the tree of 2007";
    EXPECT_FALSE(Has(end.out, "4 1 <IMG>")) << end.out;

    // The folder keeps what the record names, the user's notes, the record and the FIFOs.
    EXPECT_EQ(ReadWholeFile(folder / "EI-2007.xml"), article);
    EXPECT_EQ(ReadWholeFile(folder / "EI-3007.xml"), atTheLargest);
    EXPECT_EQ(ReadWholeFile(folder / "notes_template.txt"), "Plantilla de mis notas\n");
    EXPECT_EQ(ReadWholeFile(folder / record), recordText);
    for (const char* fifo : {"nodeids.txt", "edited.txt"})
        EXPECT_TRUE(fs::is_fifo(fs::symlink_status(folder / fifo))) << fifo;
    EXPECT_THAT(
        SessionLogOf(folder),
        HasSubstr("content folder " + folder.string() + ": " + record +
                  " is not a record of a save (\"file EI-2007.xml\xEF\xBF\xBDx\"): it is left alone"));
}

// A save's record far larger than a record ever is, sparse as a user or another program may plant
// it at no cost to their disk: the host starts and saves without reading it (its peak memory stays
// that of a host without it), the record is left alone, and the session's log says so once, naming
// its size and quoting none of it.
TEST_F(ContentFolderRunner, ASparseRecordAtStartIsLeftAloneAndLoggedOnce)
{
    const Frames frames = PreparePage(*ServeDemoFixture());
    ASSERT_NE(frames.photo, host::kInvalidUID);
    const fs::path folder = WriteContentFolder();
    const std::string record = "save-0123456789abcdef.pending";
    const std::string head = "file EI-3007.xml\nedited 3007\n";
    constexpr std::uintmax_t kSize = std::uintmax_t(100) << 20;
    WriteWholeFile(folder / record, head);
    fs::resize_file(folder / record, kSize);

    auto host =
        StartHost("waitfor document 60\nselect " + std::to_string(frames.photo) + "\nidle 1\n" + kShowEntity +
                  "content node 1\nidle 1\ncontent element IMG\nidle 1\ncontent dump\n"
                  "menu File:Save\nidle 1\nquit\n");
    const ProgramResult checkout = Companion({"RetirarPagina", "--layout", "--content", "--page", "1007"});
    ASSERT_EQ(checkout.status, 0) << checkout.out << checkout.err;
    const ProgramResult end = host->Finish(false, std::chrono::seconds(120));
    ASSERT_EQ(end.status, 0) << end.out << end.err;
    EXPECT_TRUE(Has(end.out, "3 1 <P> Texto colocado\n4 1 <IMG> \n")) << end.out;
    EXPECT_FALSE(Has(end.out, "alert:")) << end.out;
    EXPECT_THAT(ReadWholeFile(folder / "EI-3007.xml"), testing::ContainsRegex(R"(<IMG [^>]*nodeid="4")"))
        << "the save went through";
    // About 50 MB; the record read whole took it near a gigabyte.
    EXPECT_LT(end.peakMegabytes, 256) << "the host's peak memory";

    EXPECT_EQ(fs::file_size(folder / record), kSize);
    std::string start(head.size(), '\0');
    std::ifstream(folder / record, std::ios::binary)
        .read(start.data(), static_cast<std::streamsize>(start.size()));
    EXPECT_EQ(start, head);
    const std::string log = SessionLogOf(folder);
    const std::string said = "content folder " + folder.string() + ": " + record +
                             " is not a record of a save (Is larger than 1048576 bytes (104857600)): it is "
                             "left alone\n";
    const auto first = log.find(said);
    EXPECT_NE(first, std::string::npos) << log.substr(0, 4096);
    EXPECT_EQ(log.find(said, first + 1), std::string::npos) << "said once";
    EXPECT_LT(log.size(), 64u * 1024u) << "nothing of it is quoted";
}

// A ledger a Windows tool saved (a UTF-8 mark before its first line, CR LF line ends, blanks after
// a line, a line of the user's own), what an earlier build's cut write left beside the entity's
// file and a user's file named much like it: a node added in the content palette takes an id above
// the one the ledger records, the save keeps the ledger's lines, the left-over goes and the user's
// file stays; the session's log names what went and the line that is not read.
TEST_F(ContentFolderRunner, ALedgerAWindowsToolSavedIsReadAndKept)
{
    const Frames frames = PreparePage(*ServeDemoFixture());
    ASSERT_NE(frames.photo, host::kInvalidUID);
    const fs::path folder = WriteContentFolder();
    WriteWholeFile(folder / "nodeids.txt", "\xEF\xBB\xBF"
                                           "3007 9\r\n2007 5 \r\nnotas de la 3007\r\n");
    const std::string earlier = "EI-3007_temp5f3a9c01.xml", mine = "EI-3007_tempcafe.xml";
    WriteWholeFile(folder / earlier, kContent);
    WriteWholeFile(folder / mine, "mis notas");

    auto host = StartHost(
        "waitfor document 60\nselect " + std::to_string(frames.photo) + "\nidle 1\n" + kShowEntity +
        "content node 1\nidle 1\ncontent element IMG\nidle 1\ncontent dump\nmenu File:Save\nidle 1\nquit\n");
    const ProgramResult checkout = Companion({"RetirarPagina", "--layout", "--content", "--page", "1007"});
    ASSERT_EQ(checkout.status, 0) << checkout.out << checkout.err;
    const ProgramResult end = host->Finish(false, std::chrono::seconds(120));
    ASSERT_EQ(end.status, 0) << end.out << end.err;
    EXPECT_TRUE(Has(end.out, "3 1 <P> Texto colocado\n10 1 <IMG> \n")) << end.out;
    EXPECT_FALSE(Has(end.out, "alert:")) << end.out;
    EXPECT_THAT(ReadWholeFile(folder / "EI-3007.xml"), testing::ContainsRegex(R"(<IMG [^>]*nodeid="10")"))
        << "the save went through";
    EXPECT_EQ(ReadWholeFile(folder / "nodeids.txt"), "2007 5\n3007 10\nnotas de la 3007\n");
    EXPECT_FALSE(fs::exists(folder / earlier));
    EXPECT_EQ(ReadWholeFile(folder / mine), "mis notas");
    const std::string log = SessionLogOf(folder);
    const std::string said = "content folder " + folder.string() + ": ";
    EXPECT_THAT(log, HasSubstr(said + earlier + " is removed: an earlier build's cut write left it\n"))
        << log;
    EXPECT_THAT(log,
                HasSubstr(said + "nodeids.txt lists \"notas de la 3007\", not an entity and its last node "
                                 "id; it is kept as it stands\n"))
        << log;
    EXPECT_EQ(log.find(mine), std::string::npos) << log;
}

namespace
{
// A ledger as another tool saved it, recording id 9 for entity 3007 (and a line of the user's own),
// and as the save after a new node of 3007 leaves it.
struct LedgerForm
{
    const char* name;
    std::string ledger;
    std::string after;
};

class ContentLedgerForm : public ContentFolderRunner, public testing::WithParamInterface<LedgerForm>
{
};
} // namespace

// A ledger in UTF-16 (as Windows PowerShell 5's ">" saves it) or with lone CR line ends: a node
// added in the content palette takes an id above the one the ledger records, the saved content
// holds it, and the ledger keeps its form (UTF-16 stays so) and the user's line.
TEST_P(ContentLedgerForm, IsReadAndItsIdsAreNotGivenAgain)
{
    const LedgerForm form = GetParam();
    const Frames frames = PreparePage(*ServeDemoFixture());
    ASSERT_NE(frames.photo, host::kInvalidUID);
    const fs::path folder = WriteContentFolder();
    WriteWholeFile(folder / "nodeids.txt", form.ledger);

    auto host = StartHost(
        "waitfor document 60\nselect " + std::to_string(frames.photo) + "\nidle 1\n" + kShowEntity +
        "content node 1\nidle 1\ncontent element IMG\nidle 1\ncontent dump\nmenu File:Save\nidle 1\nquit\n");
    const ProgramResult checkout = Companion({"RetirarPagina", "--layout", "--content", "--page", "1007"});
    ASSERT_EQ(checkout.status, 0) << checkout.out << checkout.err;
    const ProgramResult end = host->Finish(false, std::chrono::seconds(120));
    ASSERT_EQ(end.status, 0) << end.out << end.err;
    EXPECT_TRUE(Has(end.out, "3 1 <P> Texto colocado\n10 1 <IMG> \n")) << end.out;
    EXPECT_FALSE(Has(end.out, "alert:")) << end.out;
    EXPECT_THAT(ReadWholeFile(folder / "EI-3007.xml"), testing::ContainsRegex(R"(<IMG [^>]*nodeid="10")"))
        << "the save went through";
    EXPECT_EQ(ReadWholeFile(folder / "nodeids.txt"), form.after);
    EXPECT_THAT(
        SessionLogOf(folder),
        HasSubstr("content folder " + folder.string() +
                  ": nodeids.txt lists \"notas de la 3007\", not an entity and its last node id; it is "
                  "kept as it stands\n"));
}

INSTANTIATE_TEST_SUITE_P(
    Forms, ContentLedgerForm,
    testing::Values(LedgerForm{"Utf16", Utf16(u"2007 5\r\n3007 9\r\nnotas de la 3007\r\n"),
                               Utf16(u"2007 5\n3007 10\nnotas de la 3007\n")},
                    LedgerForm{"LoneCarriageReturns", "2007 5\r3007 9\rnotas de la 3007\r",
                               "2007 5\n3007 10\nnotas de la 3007\n"}),
    [](const testing::TestParamInfo<LedgerForm>& info) { return std::string(info.param.name); });

// The ledger and the edited list the plug-in wrote in UTF-8, with lines Windows PowerShell 5's ">>"
// appended in UTF-16: a line recording 9 for entity 3007 without a mark, then one recording 20 and a
// line of the user's own after a mark; 3007 listed edited in a line without a mark. A node added in
// the content palette takes 21, and the ledger keeps the user's line in UTF-16 after its mark; the
// edit declined, the next start's check-in still sends the entity's content, as the list says.
TEST_F(ContentFolderRunner, LedgersWithLinesAppendedInUtf16AreReadLineByLine)
{
    const Frames frames = PreparePage(*ServeDemoFixture());
    ASSERT_NE(frames.photo, host::kInvalidUID);
    const fs::path folder = WriteContentFolder();
    WriteWholeFile(folder / "nodeids.txt", "2007 5\n3007 5\n" + Utf16Units(u"3007 9\r\n") +
                                               Utf16(u"3007 20\r\nnotas de la 3007\r\n"));
    const std::string edited = "2007\n" + Utf16Units(u"3007\r\n");
    WriteWholeFile(folder / "edited.txt", edited);

    auto host =
        StartHost("waitfor document 60\nselect " + std::to_string(frames.photo) + "\nidle 1\n" + kShowEntity +
                  "content node 1\nidle 1\ncontent element IMG\nidle 1\ncontent dump\n"
                  "answer 2\nmenu File:Quit\n");
    const ProgramResult checkout = Companion({"RetirarPagina", "--layout", "--content", "--page", "1007"});
    ASSERT_EQ(checkout.status, 0) << checkout.out << checkout.err;
    const ProgramResult end = host->Finish(false, std::chrono::seconds(120));
    ASSERT_EQ(end.status, 0) << end.out << end.err;
    EXPECT_TRUE(Has(end.out, "3 1 <P> Texto colocado\n21 1 <IMG> \n")) << end.out;
    EXPECT_EQ(ReadWholeFile(folder / "nodeids.txt"), "2007 5\n3007 21\n" + Utf16(u"notas de la 3007\n"));
    EXPECT_EQ(ReadWholeFile(folder / "edited.txt"), edited) << "nothing saved";
    EXPECT_EQ(ReadWholeFile(folder / "EI-3007.xml"), kContent);

    const fs::path page = SavedPage();
    ASSERT_FALSE(page.empty()) << end.out;
    StandInServer().ClearRequests();
    const fs::path done = home_ / "done.tdoc";
    auto next = StartHost("open \"" + page.string() +
                          "\"\nmenu Tarvo:Check In:Layout and Content\nnew Hecho\nsaveas " + done.string() +
                          "\nclose\n");
    const bool finished = WaitForFile(done, std::chrono::seconds(60));
    const ProgramResult checkedIn = next->Finish(true);
    ASSERT_TRUE(finished) << checkedIn.out << checkedIn.err;
    EXPECT_FALSE(Has(checkedIn.out, "alert:")) << checkedIn.out;
    const std::string sent = ContentOfTheCheckIn(checkedIn.out);
    EXPECT_THAT(sent, HasSubstr("Texto colocado"));
    EXPECT_THAT(sent, testing::Not(HasSubstr("<IMG")));
}

namespace
{
// The question File > Close and File > Quit ask about the checked-out page.
constexpr const char* kPageQuestion =
    "alert: Tarvo host: Save changes to the document \"EDN 2026-03-03 páginas 1-2\" before closing?\n";
// A paragraph added to the entity, as its tree shows it.
constexpr const char* kAddedParagraph = "4 1 <P> \n";

// How the user leaves after a content edit of the page, and whether the edit is then saved; whether
// the edit was made with a new document in front, the entity chosen among all the server's.
struct Leaving
{
    const char* name;
    const char* script;
    bool saved;
    bool newDocumentInFront = false;
};

class ContentEditLeaving : public ContentFolderRunner, public testing::WithParamInterface<Leaving>
{
};
} // namespace

// A paragraph added to the page's entity in the content palette is unsaved work of the page: File >
// Quit and File > Close ask about it (so does the window's close button, which quits), also after
// a new document was saved meanwhile; answered Save, the entity's file in the content folder holds
// the paragraph; answered Don't Save, it keeps its bytes. Made while a new document is in front,
// the edit is still the page's, which holds the entity, and not the new document's: closing that
// one asks nothing, and saving it keeps nothing of the entity.
TEST_P(ContentEditLeaving, AContentEditIsAskedAboutAndKeptWhenSaved)
{
    const Leaving leaving = GetParam();
    PreparePage(*ServeDemoFixture());
    const fs::path folder = WriteContentFolder();
    std::string script = leaving.script;
    script = std::regex_replace(script, std::regex("NOTAS"), "\"" + (home_ / "notas.tdoc").string() + "\"");
    const std::string chooseEntity = leaving.newDocumentInFront
                                         ? "new Notas\npalette show Content\nidle 1\n"
                                           "ui set Queries Todas las entidades\nidle 2\n"
                                           "ui select TarvoItemsList(6)(0)(1) 14\nidle 1\n"
                                         : kShowEntity;
    auto host = StartHost("waitfor document 60\n" + chooseEntity +
                          "content node 1\nidle 1\ncontent element P\nidle 1\ncontent dump\n" + script);
    const ProgramResult checkout = Companion({"RetirarPagina", "--layout", "--content", "--page", "1007"});
    ASSERT_EQ(checkout.status, 0) << checkout.out << checkout.err;
    const ProgramResult end = host->Finish(false);
    ASSERT_EQ(end.status, 0) << end.out << end.err;
    ASSERT_TRUE(Has(end.out, kAddedParagraph)) << end.out;

    const std::string after = end.out.substr(end.out.find(kAddedParagraph));
    EXPECT_THAT(after, HasSubstr(kPageQuestion)) << "the edit is asked about";
    EXPECT_FALSE(Has(after.substr(after.find(kPageQuestion) + 1), kPageQuestion)) << "once";
    EXPECT_FALSE(Has(after, "the document \"Notas\"")) << "the new document holds nothing edited";
    const std::string kept = ReadWholeFile(folder / "EI-3007.xml");
    if (leaving.saved)
    {
        EXPECT_THAT(kept, testing::ContainsRegex(R"(<P [^>]*nodeid="4")")) << kept;
        EXPECT_EQ(ReadWholeFile(folder / "edited.txt"), "3007\n");
    }
    else
        EXPECT_EQ(kept, kContent);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, ContentEditLeaving,
    testing::Values(
        Leaving{"QuitSaved", "answer 1\nmenu File:Quit\n", true},
        Leaving{"QuitNotSaved", "answer 2\nmenu File:Quit\n", false},
        Leaving{"CloseSaved", "answer 1\nmenu File:Close\nidle 1\nmenu File:Quit\n", true},
        Leaving{"CloseNotSaved", "answer 2\nmenu File:Close\nidle 1\nmenu File:Quit\n", false},
        Leaving{"NewDocumentSavedThenQuitSaved",
                "new Notas\nchoose NOTAS\nmenu File:Save As...\nidle 1\nanswer 1\nmenu File:Quit\n", true},
        Leaving{"NewDocumentInFrontClosedThenQuitSaved",
                "menu File:Close\nidle 1\nanswer 1\nmenu File:Quit\n", true, true},
        Leaving{"NewDocumentInFrontSavedThenQuitNotSaved",
                "choose NOTAS\nmenu File:Save As...\nidle 1\nanswer 2\nmenu File:Quit\n", false, true}),
    [](const testing::TestParamInfo<Leaving>& info) { return std::string(info.param.name); });

namespace
{
// A content edit the user declined, and what the user does after it: whether the page is checked
// out in the same run (else a run before checks it out, and this one opens its files), the steps,
// how often File > Quit then asks about a document (each answered Don't Save), and how many
// questions the run asks in all.
struct Declining
{
    const char* name;
    bool checkedOutHere;
    const char* steps;
    int questionsAtQuit;
    int questions;
};

class ContentEditDeclined : public ContentFolderRunner, public testing::WithParamInterface<Declining>
{
};
} // namespace

// Don't Save means it: a paragraph added to the page's entity and declined reaches no file, whether
// the page is closed and opened again (its open keeps it in the repository), opened after the edit
// was made with only a new document open, or a second copy of the page is opened after the edit. A
// page opened after the edit is asked about at File > Quit, and the entity's file and the edited
// list are as before the edit: no later check-in sends the paragraph.
TEST_P(ContentEditDeclined, ReachesNoFile)
{
    const Declining declining = GetParam();
    PreparePage(*ServeDemoFixture());
    const fs::path folder = WriteContentFolder();
    const fs::path page =
        home_ / "Tarvo-LOCAL" / "ana" / "Paginas" / "103" / "EDN 2026-03-03 páginas 1-2.indd";
    if (!declining.checkedOutHere)
    {
        auto host = StartHost("waitfor document 60\nquit\n");
        const ProgramResult checkout =
            Companion({"RetirarPagina", "--layout", "--content", "--page", "1007"});
        ASSERT_EQ(checkout.status, 0) << checkout.out << checkout.err;
        const ProgramResult end = host->Finish(false);
        ASSERT_EQ(end.status, 0) << end.out << end.err;
        ASSERT_TRUE(fs::exists(page)) << end.out;
        for (const char* copy : {"a", "b"})
        {
            fs::create_directories(home_ / copy);
            fs::copy_file(page, home_ / copy / "x.indd");
        }
    }
    std::string steps = std::regex_replace(declining.steps, std::regex("PAGE"), "\"" + page.string() + "\"");
    steps = std::regex_replace(steps, std::regex("HOME"), home_.Path().string());
    std::string script = steps;
    for (int i = 0; i < declining.questionsAtQuit; ++i)
        script += "answer 2\n";
    script += "menu File:Quit\n";
    auto host = StartHost(script);
    if (declining.checkedOutHere)
    {
        const ProgramResult checkout =
            Companion({"RetirarPagina", "--layout", "--content", "--page", "1007"});
        ASSERT_EQ(checkout.status, 0) << checkout.out << checkout.err;
    }
    const ProgramResult end = host->Finish(false, std::chrono::seconds(120));
    ASSERT_EQ(end.status, 0) << end.out << end.err;
    ASSERT_TRUE(Has(end.out, kAddedParagraph)) << end.out;

    std::size_t asked = 0;
    for (std::size_t at = end.out.find("Save changes to the document"); at != std::string::npos;
         at = end.out.find("Save changes to the document", at + 1))
        ++asked;
    EXPECT_EQ(asked, static_cast<std::size_t>(declining.questions)) << end.out;
    if (declining.checkedOutHere)
        EXPECT_FALSE(Has(end.out.substr(end.out.find(kPageQuestion)), kAddedParagraph))
            << "the palette shows the entity's file again\n"
            << end.out;
    EXPECT_EQ(ReadWholeFile(folder / "EI-3007.xml"), kContent) << end.out;
    EXPECT_FALSE(fs::exists(folder / "edited.txt")) << ReadWholeFile(folder / "edited.txt");
}

INSTANTIATE_TEST_SUITE_P(
    Sequences, ContentEditDeclined,
    testing::Values(
        // Closed unsaved, the palette shows the entity's file again; opened again, its keep writes
        // the page only, and nothing is left to ask about.
        Declining{
            "ClosedThenOpenedAgain", true,
            "waitfor document 60\npalette show Content\nidle 1\n"
            "ui set Queries Entidades del documento\nidle 2\nui select TarvoItemsList(6)(0)(1) 2\nidle 1\n"
            "content node 1\nidle 1\ncontent element P\nidle 1\ncontent dump\n"
            "answer 2\nmenu File:Close\nidle 1\nopen PAGE\nidle 2\n"
            "ui set Queries Entidades del documento\nidle 2\nui select TarvoItemsList(6)(0)(1) 2\nidle 1\n"
            "content dump\n",
            0, 1},
        // The edit is the new document's; the page opened after it has it for its work too.
        Declining{"PageOpenedAfterAnEditWithANewDocumentOnly", false,
                  "new Notas\npalette show Content\nidle 1\nui set Queries Todas las entidades\nidle 2\n"
                  "ui select TarvoItemsList(6)(0)(1) 14\nidle 1\n"
                  "content node 1\nidle 1\ncontent element P\nidle 1\ncontent dump\nopen PAGE\nidle 2\n"
                  "content dump\n",
                  2, 2},
        // A second copy of the page opened after the edit of the first.
        Declining{
            "SecondCopyOpenedAfterTheEdit", false,
            "open HOME/a/x.indd\nidle 2\npalette show Content\nidle 1\n"
            "ui set Queries Entidades del documento\nidle 2\nui select TarvoItemsList(6)(0)(1) 2\nidle 1\n"
            "content node 1\nidle 1\ncontent element P\nidle 1\ncontent dump\n"
            "open HOME/b/x.indd\nidle 2\ncontent dump\n",
            2, 2}),
    [](const testing::TestParamInfo<Declining>& info) { return std::string(info.param.name); });

namespace
{
// Save a Copy of the page after a frame was tagged with a new node of the entity: whether the
// page's copies keep their boxes' data (else opening the copy takes its tags off), and whether
// another host changed the entity on disk meanwhile.
// What the file system refuses the host, stood in for by the cut library.
enum class Refuses
{
    Nothing,
    Links,       // no hard links (FAT, exFAT, a share)
    CopysReading // the copy written cannot be read back
};

struct CopyCase
{
    const char* name;
    bool copiesKeepItemData;
    bool changedOnDisk;
    bool taken = false;          // the question answered with its way out, else cancelled
    bool olderCopyThere = false; // the name chosen for the copy holds an older file
    Refuses refuses = Refuses::Nothing;
};

class ContentSaveACopy : public ContentFolderRunner, public testing::WithParamInterface<CopyCase>
{
};
} // namespace

// Save a Copy keeps the content as File > Save would: the entity's file holds the new node, which
// the copy's tag points to where copies keep their boxes' data. With the entity changed on disk by
// another host, it asks the question File > Save asks; cancelled, the copy's name holds what it
// held before (nothing, or an older file byte for byte, also where no hard link can be made), the
// other host's content stays and the page's edit is still asked about. A copy that cannot be read
// back once written is not saved, in words, and leaves the older file so too; nothing is ever
// left beside the name.
TEST_P(ContentSaveACopy, KeepsTheContentOrAsksAsSaveDoes)
{
    const CopyCase c = GetParam();
    const Frames frames =
        PreparePage(*ServeDemoFixture(),
                    [&](host::Document& doc, const Frames&)
                    {
                        if (c.copiesKeepItemData)
                            host::QueryObjectInterface<KivraDocData>({&doc, host::Database::kRootUID},
                                                                     tarvo::session::kDocumentDataIID)
                                ->SetFlagA(true);
                    });
    ASSERT_NE(frames.photo, host::kInvalidUID);
    const fs::path folder = WriteContentFolder();
    const fs::path go = home_ / "go", copy = home_ / "copia.tdoc";
    const std::string older = "an older copy the user chose to replace";
    if (c.olderCopyThere)
        WriteWholeFile(copy, older);
    if (c.refuses == Refuses::Links)
        hostPrefix_ = {"env", std::string("LD_PRELOAD=") + TARVO_CUT_AT_LIBRARY, "TARVO_NO_LINKS=1"};
    if (c.refuses == Refuses::CopysReading)
        hostPrefix_ = {"env", std::string("LD_PRELOAD=") + TARVO_CUT_AT_LIBRARY,
                       "TARVO_UNREADABLE=copia.tdoc"};
    auto host =
        StartHost("waitfor document 60\nselect " + std::to_string(frames.photo) + "\nidle 1\n" + kShowEntity +
                  "content node 1\nidle 1\ncontent element IMG\nidle 1\ncontent dump\n" + "waitfor file " +
                  go.string() + " 60\nchoose \"" + copy.string() + "\"\n" +
                  (c.changedOnDisk ? (c.taken ? "answer 1\n" : "answer 2\n") : "") +
                  "menu File:Save a Copy...\nidle 1\nanswer 2\nmenu File:Quit\n");
    const ProgramResult checkout = Companion({"RetirarPagina", "--layout", "--content", "--page", "1007"});
    ASSERT_EQ(checkout.status, 0) << checkout.out << checkout.err;
    ASSERT_TRUE(host->WaitForOutput("4 1 <IMG> \n", std::chrono::seconds(60))) << host->Out();
    const std::string otherHost = std::regex_replace(kContent, std::regex("Texto colocado"), "Texto de otro");
    if (c.changedOnDisk)
        WriteWholeFile(folder / "EI-3007.xml", otherHost);
    WriteWholeFile(go, "");
    const ProgramResult end = host->Finish(false);
    ASSERT_EQ(end.status, 0) << end.out << end.err;

    const std::string alerts = end.out.substr(end.out.find("4 1 <IMG> \n"));
    const std::string kept = ReadWholeFile(folder / "EI-3007.xml");
    std::vector<std::string> besideTheName;
    for (const std::string& name : FilesIn(home_.Path()))
        if (name.starts_with("copia.tdoc"))
            besideTheName.push_back(name);
    EXPECT_EQ(besideTheName,
              fs::exists(copy) ? std::vector<std::string>{"copia.tdoc"} : std::vector<std::string>{})
        << "no second name left";
    if (c.refuses == Refuses::CopysReading)
    {
        EXPECT_THAT(alerts, HasSubstr("alert: Tarvo host: Cannot save " + copy.string() + ": ")) << end.out;
        EXPECT_EQ(ReadWholeFile(copy), older) << "the older file, byte for byte";
        EXPECT_THAT(alerts, HasSubstr(kPageQuestion)) << "the edit is still the page's to save";
        return;
    }
    if (!c.changedOnDisk)
    {
        EXPECT_THAT(kept, testing::ContainsRegex(R"(<IMG [^>]*nodeid="4")")) << kept;
        EXPECT_EQ(ReadWholeFile(folder / "edited.txt"), "3007\n");
        ASSERT_TRUE(fs::exists(copy)) << end.out;
        EXPECT_EQ(SavedTag(copy, frames.photo), c.copiesKeepItemData ? 4 : 0);
        EXPECT_FALSE(Has(alerts, "Cannot save")) << end.out;
        return;
    }
    EXPECT_THAT(alerts, HasSubstr("alert: Tarvo host: Cannot save " + copy.string() +
                                  ": the content of entity 3007 in " + folder.string() +
                                  " was changed on disk while it was open. To save, take entity 3007 from "
                                  "disk: this host's unsaved changes to entity 3007 are dropped\n"))
        << end.out;
    EXPECT_EQ(kept, otherHost);
    if (c.taken)
    {
        EXPECT_TRUE(fs::exists(copy)) << "saved once the entity was taken from disk";
        return;
    }
    if (c.olderCopyThere)
        EXPECT_EQ(ReadWholeFile(copy), older) << "what the name held before is there again";
    else
        EXPECT_FALSE(fs::exists(copy)) << "no file under the name that could not be saved";
    EXPECT_THAT(alerts, HasSubstr(kPageQuestion)) << "the edit is still the page's to save";
}

INSTANTIATE_TEST_SUITE_P(
    Copies, ContentSaveACopy,
    testing::Values(
        CopyCase{"TagsTakenOff", false, false}, CopyCase{"TagsKept", true, false},
        CopyCase{"TagsTakenOffChangedOnDisk", false, true}, CopyCase{"TagsKeptChangedOnDisk", true, true},
        CopyCase{"TagsTakenOffChangedOnDiskTakenFromDisk", false, true, true},
        CopyCase{"OverAnOlderFileChangedOnDisk", false, true, false, true},
        CopyCase{"OverAnOlderFileChangedOnDiskWithoutHardLinks", false, true, false, true, Refuses::Links},
        CopyCase{"OverAnOlderFileWhoseCopyCannotBeRead", false, false, false, true, Refuses::CopysReading}),
    [](const testing::TestParamInfo<CopyCase>& info) { return std::string(info.param.name); });

namespace
{
// The id under which the server links entity 3007 in document 103, one of its own.
constexpr int32_t kLinkedId = 9307;

// The server's document 103 links entity 3007 under the id, and the entity names it as the id its
// boxes carry.
void LinkTheEntityUnderItsOwnId(ContentModel& model)
{
    std::lock_guard<std::mutex> guard(model.Lock());
    ContentModel::Document* document = model.FindDocument(103);
    ASSERT_NE(document, nullptr);
    int linked = 0;
    for (WireItem& entity : wire::Slot(document->record, SDInfoDoc::EIs.kPosition).items)
        if (wire::Get(entity, SDInfoEI::EIId) == kEntity)
        {
            wire::Set(entity, SDInfoEI::LinkedId, kLinkedId);
            ++linked;
        }
    ASSERT_EQ(linked, 1);
    std::optional<WireItem> object = model.Store().Find(SOInfEntity::kKind, kEntity);
    ASSERT_TRUE(object.has_value());
    wire::Set(*object, SOInfEntity::Item33, kLinkedId);
    model.Store().Put(SOInfEntity::kKind, kEntity, std::move(*object));
}

// Every box of the page that carries the entity, or a tag of it, carries the linked id instead.
void CarryTheLinkedId(host::Document& doc, const juce::ValueTree& node, int& carried)
{
    if (const host::UID uid = doc.GetUID(node); uid != host::kInvalidUID)
    {
        NorlaPageItemRecord record = tarvo::session::SessionSelectionItemsSuite::LoadBoxRecord(doc, uid);
        const NorlaPageItemRecord before = record;
        if (record.eiId == kEntity)
            record.eiId = kLinkedId;
        if (record.tagObjectType == 6 && record.tagObjectId == kEntity)
            record.tagObjectId = kLinkedId;
        if (!(record == before))
        {
            tarvo::session::SessionSelectionItemsSuite::StoreBoxRecord(doc, uid, record);
            ++carried;
        }
        for (const host::CustomRange& range : host::CustomTextAttributes::GetRanges(doc, uid))
            if (const auto tag = range.attributeClass == tarvo::session::kTagAttributeClass
                                     ? tarvo::session::SessionTagUtils::TagFromValue(range.value)
                                     : std::nullopt;
                tag && tag->objectType == 6 && tag->objectId == kEntity)
            {
                std::vector<host::AttributeValue> items = range.value.AsList();
                items[1] = host::AttributeValue::Int32(kLinkedId);
                host::CustomTextAttributes::Apply(doc, uid, range.start, range.length, range.attributeClass,
                                                  host::AttributeValue::List(items));
                ++carried;
            }
    }
    for (const juce::ValueTree& child : node)
        CarryTheLinkedId(doc, child, carried);
}

// Whether another host changed the entity on disk before the page is saved.
struct LinkedCase
{
    const char* name;
    bool changedOnDisk;
};

class ContentLinkedEntity : public ContentFolderRunner, public testing::WithParamInterface<LinkedCase>
{
};
} // namespace

// Entity 3007 is linked under an id of its own in the page: its boxes and tags carry 9307. Once the
// page is checked out, a paragraph is added to the entity while a new document is in front, and the
// page is saved. The page holds the entity by its linked id: the edit is the page's (the new
// document closes without a question), and its save keeps the paragraph in the entity's file, or,
// with the entity changed on disk by another host, is refused and asks.
TEST_P(ContentLinkedEntity, ThePageHoldsTheEntityByItsLinkedId)
{
    const LinkedCase c = GetParam();
    ContentModel& model = *ServeDemoFixture();
    int carried = 0;
    const Frames frames = PreparePage(model, [&](host::Document& doc, const Frames&)
                                      { CarryTheLinkedId(doc, doc.GetRoot(), carried); });
    ASSERT_NE(frames.photo, host::kInvalidUID);
    ASSERT_GE(carried, 1);
    LinkTheEntityUnderItsOwnId(model);
    const fs::path folder = WriteContentFolder();
    const fs::path go = home_ / "go";
    // The new document, closed, leaves the page in front.
    auto host =
        StartHost("waitfor document 60\nnew Notas\npalette show Content\nidle 1\n"
                  "ui set Queries Todas las entidades\nidle 2\nui select TarvoItemsList(6)(0)(1) 14\n"
                  "idle 1\ncontent node 1\nidle 1\ncontent element P\nidle 1\ncontent dump\n"
                  "waitfor file " +
                  go.string() + " 60\nmenu File:Close\nidle 1\n" + (c.changedOnDisk ? "answer 2\n" : "") +
                  "menu File:Save\nidle 1\nanswer 2\nmenu File:Quit\n");
    const ProgramResult checkout = Companion({"RetirarPagina", "--layout", "--content", "--page", "1007"});
    ASSERT_EQ(checkout.status, 0) << checkout.out << checkout.err;
    ASSERT_TRUE(host->WaitForOutput(kAddedParagraph, std::chrono::seconds(60))) << host->Out();
    const std::string otherHost = std::regex_replace(kContent, std::regex("Texto colocado"), "Texto de otro");
    if (c.changedOnDisk)
        WriteWholeFile(folder / "EI-3007.xml", otherHost);
    WriteWholeFile(go, "");
    const ProgramResult end = host->Finish(false);
    ASSERT_EQ(end.status, 0) << end.out << end.err;
    ASSERT_TRUE(Has(end.out, kAddedParagraph)) << end.out;
    EXPECT_FALSE(Has(end.out, "the document \"Notas\"")) << end.out;

    const fs::path page = SavedPage();
    const std::string kept = ReadWholeFile(folder / "EI-3007.xml");
    const std::string refusal =
        "alert: Tarvo host: Cannot save " + page.string() + ": the content of entity 3007 in " +
        folder.string() +
        " was changed on disk while it was open. To save, take entity 3007 from disk: "
        "this host's unsaved changes to entity 3007 are dropped\n";
    if (c.changedOnDisk)
    {
        EXPECT_THAT(end.out, HasSubstr(refusal));
        EXPECT_EQ(kept, otherHost);
        return;
    }
    EXPECT_FALSE(Has(end.out, "Cannot save")) << end.out;
    EXPECT_THAT(kept, testing::ContainsRegex(R"(<P [^>]*nodeid="4")")) << kept;
}

INSTANTIATE_TEST_SUITE_P(Linked, ContentLinkedEntity,
                         testing::Values(LinkedCase{"Kept", false}, LinkedCase{"ChangedOnDisk", true}),
                         [](const testing::TestParamInfo<LinkedCase>& info)
                         { return std::string(info.param.name); });

// Where the refused step is not offered (a check-in's save, a script's save) the refusal names where
// it is, File › Save: the script's save fails in those words, and the session's log keeps them for
// the check-in, whose alert says only that the document could not be saved.
TEST_F(ContentFolderRunner, ARefusalNamesFileSaveWhereItsStepIsNotOffered)
{
    PreparePage(*ServeDemoFixture());
    const fs::path folder = WriteContentFolder();
    const fs::path go = home_ / "go";
    auto host = StartHost(std::string("waitfor document 60\n") + kShowEntity +
                          "content node 1\nidle 1\ncontent element P\nidle 1\ncontent dump\nwaitfor file " +
                          go.string() + " 60\nmenu Tarvo:Check In:Layout and Content\nidle 3\nsave\nquit\n");
    const ProgramResult checkout = Companion({"RetirarPagina", "--layout", "--content", "--page", "1007"});
    ASSERT_EQ(checkout.status, 0) << checkout.out << checkout.err;
    ASSERT_TRUE(host->WaitForOutput(kAddedParagraph, std::chrono::seconds(60))) << host->Out();
    WriteWholeFile(folder / "EI-3007.xml",
                   std::regex_replace(kContent, std::regex("Texto colocado"), "Otro"));
    WriteWholeFile(go, "");
    const ProgramResult end = host->Finish(false);

    const std::string told =
        ": the content of entity 3007 in " + folder.string() +
        " was changed on disk while it was open. To save, take entity 3007 from disk, which "
        "File › Save offers: this host's unsaved changes to entity 3007 are dropped";
    EXPECT_THAT(end.out, HasSubstr("alert: Tarvo: Could not save document\n"));
    EXPECT_THAT(end.err, testing::ContainsRegex(
                             "run.script:[0-9]+: save: Cannot save .*" +
                             std::regex_replace(told, std::regex(R"([.^$|()\[\]{}*+?\\/])"), R"(\$&)")))
        << end.err;
    const std::string log = SessionLogOf(folder);
    std::size_t logged = 0;
    for (std::size_t at = log.find(told); at != std::string::npos; at = log.find(told, at + 1))
        ++logged;
    EXPECT_EQ(logged, 2u) << "the check-in's save and the script's\n" << log;
}
