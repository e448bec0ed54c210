// The idle task's and shutdown's jobs, and what a check-out or check-in must not pass off as done,
// as a user meets them: tarvo-host with the plug-in against the stand-in server serving the demo
// fixture, nothing replaced. What counts is what the user sees: the files on disk, the alerts, the
// companion's answers and the server's request log.
#include "tests/plugin/CompanionRunnerFixture.h"

#include "soap/Commands/SCGetDocumentInfo.h"
#include "soap/Commands/SCGetLastDocument.h"
#include "tools/content-server/ContentModel.h"
#include "tools/content-server/OperationHandlers.h"

#include "common/TextConversions.h"
#include "soap/records/DocumentRecords.h"
#include "tools/content-server/WireRecord.h"

#include <algorithm>

namespace fs = std::filesystem;

namespace
{
// Tests prepare files in this process through App(), close them, and then run the host with a
// script over the same files. Results are read from the script's output, the server's recorded
// requests and the files themselves. Each document has to be saved and closed here before the host
// is run on it.
class IdleJobs : public CompanionWithRunner
{
protected:
    void SetUp() override
    {
        CompanionWithRunner::SetUp();
        // Every operation of the stand-in server, over one model that the tests can change.
        model_ = ServeDemoDocuments();
        InstallLookups(StandInServer(), model_);
        InstallCheckoutOperations(StandInServer(), model_);
        InstallPreferenceOperations(StandInServer());
    }
    void TearDown() override
    {
        QuietStandInServer();
        CompanionWithRunner::TearDown();
    }

    host::Application& App() { return session_->GetApplication(); }

    struct Copy
    {
        fs::path file;
        // Stays usable after the document is closed: it is the object's UID in the file, which
        // scripts pass to the host's name command and tests look up again on reopening.
        host::UID frame = 0;
    };
    // A saved working copy of server document docId at the version, with one frame to edit.
    Copy SaveWorkingCopy(const std::string& name, int32_t docId, int32_t version, bool readOnly)
    {
        host::Document& doc = App().NewDocument(Utf8ToWide(name), 1);
        Copy copy;
        copy.frame = doc.CreateFrame(doc.GetSpreads().front(), doc.GetLayers().front(), {10, 10, 100, 100},
                                     host::FrameContent::Text);
        // The handle writes to the root object of the document that is still open, so SaveRecord
        // has to come before SaveDocumentAs; otherwise the file would lack the id, version and
        // read-only mark.
        KivraDocument handle(&doc, host::Database::kRootUID);
        handle.SetDocId(docId);
        handle.SetDocKind(kKivraDocLayout);
        handle.SetVersion(version);
        handle.SetReadOnly(readOnly);
        handle.SaveRecord();
        copy.file = home_ / (name + ".tdoc");
        App().SaveDocumentAs(doc, juce::File(copy.file.string()));
        // From here on doc refers to a closed document; only the path and the frame's UID are
        // handed back.
        App().CloseAll();
        return copy;
    }

    // The server's own file of the document, saved here as a working copy at an older version.
    fs::path SaveOlderServerCopy(int32_t docId, int32_t version)
    {
        const fs::path served = ContentModel::CurrentFile(model_->Documents().at(docId));
        EXPECT_FALSE(served.empty());
        const fs::path file = home_ / "Trabajo.tdoc";
        // A test may call this more than once in the same home folder. Overwriting gives each call
        // the server's bytes again, not the file the previous run saved.
        fs::copy_file(served, file, fs::copy_options::overwrite_existing);
        KivraDocument copy;
        EXPECT_TRUE(copy.Open(PathToWide(file), false));
        copy.SetDocId(docId);
        copy.SetDocKind(kKivraDocLayout);
        copy.SetVersion(version);
        copy.SaveRecord();
        // The record was changed through the handle, so the database beneath it is what gets
        // saved; the cast relies on that database being a whole document.
        App().SaveDocument(*dynamic_cast<host::Document*>(copy.GetDatabase()));
        App().CloseAll();
        return file;
    }

    ProgramResult RunHost(const std::string& script, const std::string& sessionExtra = {})
    {
        // The session file is written anew for each run, so extra settings last for that run only.
        // They are given as complete lines, such as "AutosaveMinutes=3\n".
        home_.WriteSession("server", sessionExtra);
        return home_.RunScript(script);
    }

    // The version the saved file's record holds, read back as the next session opens it.
    int32_t SavedVersion(const fs::path& file)
    {
        KivraDocument document;
        EXPECT_TRUE(document.Open(PathToWide(file), false));
        const int32_t version = document.GetVersion();
        document.Close();
        return version;
    }

    size_t CountRequests(int32_t command) const
    {
        // Counts everything recorded since the last ClearRequests, so a test clears the record
        // after preparing its files and before the run it measures.
        const auto requests = StandInServer().Requests();
        return static_cast<size_t>(std::count_if(requests.begin(), requests.end(),
                                                 [&](const RecordedRequest& r)
                                                 { return r.commandType == command; }));
    }

    std::shared_ptr<ContentModel> model_;
};
} // namespace

TEST_F(IdleJobs, AnEditedWorkingCopyIsSavedOnceTheAutosaveIntervalHasPassedAReadOnlyCopyNever)
{
    struct Case
    {
        int minutesLater;
        bool saved;
    };
    // With the interval set to 3 minutes, 2 minutes later the edit must still be missing from the
    // file, and at exactly 3 it must be there.
    for (const Case& c : {Case{2, false}, Case{3, true}})
    {
        SCOPED_TRACE(c.minutesLater);
        const Copy writable = SaveWorkingCopy("Trabajo", 100, 1, false);
        const Copy readOnly = SaveWorkingCopy("Lectura", 101, 1, true);
        // The whole file is compared byte for byte afterwards, so any rewrite that alters it
        // shows, not just a changed frame name.
        const std::string readOnlyBefore = ReadWholeFile(readOnly.file);
        // Opening a writable server document keeps it in the repository (once the open is over,
        // hence the idle before the edit); the autosave then saves that copy.
        const fs::path kept = home_ / "Tarvo-LOCAL" / "ana" / "Paginas" / "100" / "Trabajo.indd";
        // The second case would otherwise find the first case's file, and the check that it exists
        // would prove nothing. Removing a file that is not there yet is no error.
        fs::remove(kept);

        // Both copies are edited, so the read-only one stays unchanged despite having something to
        // save. The time jump comes after both edits, and the idle after it gives the autosave its
        // chance to run.
        const ProgramResult run =
            RunHost("open " + writable.file.string() + "\nidle 1\nname " + std::to_string(writable.frame) +
                        " Edited here\nopen " + readOnly.file.string() + "\nidle 1\nname " +
                        std::to_string(readOnly.frame) + " Edited too\nidle 2\nlater " +
                        std::to_string(c.minutesLater) + "\nidle 2\nquit\n",
                    "AutosaveMinutes=3\n");
        ASSERT_EQ(run.status, 0) << run.out << run.err;
        ASSERT_TRUE(fs::exists(kept)) << run.out;
        host::Document& saved = App().OpenDocument(juce::File(kept.string()), false);
        // Works in both directions: the file exists in either case, but after 2 minutes it must
        // not carry the new name.
        EXPECT_EQ(saved.GetObjectName(writable.frame) == L"Edited here", c.saved);
        App().CloseAll();
        EXPECT_EQ(ReadWholeFile(readOnly.file), readOnlyBefore) << "a read-only copy is never saved";
    }
}

TEST_F(IdleJobs, ShutdownReleasesThePrivileges)
{
    const ProgramResult run = RunHost("idle 2\nquit\n");
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    // Comparing the whole list also demands that the line appears exactly once and that no other
    // session line is printed.
    EXPECT_EQ(LinesStartingWith(run.out, "session: "),
              std::vector<std::string>{"session: the privileges were released"});
}

TEST_F(IdleJobs, ACheckinNoticeForAnOlderOpenCopyOffersTheMergeAndYesBringsTheNewerVersion)
{
    struct Case
    {
        // Answer 1 accepts the merge and 2 declines it. With a server version of 3, declining
        // leaves the file at 2 with no download, while accepting brings it to 3 with one.
        int answer;
        int32_t versionAfter;
        size_t downloads;
    };
    const int32_t serverVersion = ContentModel::CurrentVersion(model_->Documents().at(100));
    ASSERT_GE(serverVersion, 1);
    for (const Case& c : {Case{2, serverVersion - 1, 0}, Case{1, serverVersion, 1}})
    {
        SCOPED_TRACE(c.answer);
        const fs::path older = SaveOlderServerCopy(100, serverVersion - 1);
        StandInServer().ClearRequests();
        // The answer follows the notice that raises the question, and the idle gives the merge
        // time to happen. The save then puts the outcome on disk, where SavedVersion reads it.
        const ProgramResult run = RunHost("open " + older.string() + "\nnotice checkin 100\nanswer " +
                                          std::to_string(c.answer) + "\nidle 3\nsave\nquit\n");
        ASSERT_EQ(run.status, 0) << run.out << run.err;
        EXPECT_EQ(LinesStartingWith(run.out, "alert: "),
                  std::vector<std::string>{"alert: Tarvo: The document you are editing has been modified. Do "
                                           "you want to merge them?"})
            << run.out;
        // The server is asked about the document once whatever the answer; only the download
        // depends on it.
        EXPECT_EQ(CountRequests(SCGetDocumentInfo::kCode), 1u);
        EXPECT_EQ(CountRequests(SCGetLastDocument::kCode), c.downloads);
        EXPECT_EQ(SavedVersion(older), c.versionAfter);
    }
}

TEST_F(IdleJobs, ACheckinNoticeForACopyAsNewAsTheServersAsksNothing)
{
    const int32_t serverVersion = ContentModel::CurrentVersion(model_->Documents().at(100));
    const Copy current = SaveWorkingCopy("Trabajo", 100, serverVersion, false);
    StandInServer().ClearRequests();
    const ProgramResult run =
        RunHost("open " + current.file.string() + "\nnotice checkin 100\nidle 3\nquit\n");
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_TRUE(LinesStartingWith(run.out, "alert: ").empty()) << run.out;
    // This one request shows that the notice was acted on, so the missing alert comes from the
    // version comparison and not from an ignored notice.
    EXPECT_EQ(CountRequests(SCGetDocumentInfo::kCode), 1u);
    EXPECT_EQ(CountRequests(SCGetLastDocument::kCode), 0u);
}

TEST_F(IdleJobs, ADownloadedDocumentThatCannotBeOpenedIsNotLeftAsTheLocalCopy)
{
    // A reference into the model the server's handlers share, so the version added below is there
    // for the host's check-out.
    ContentModel::Document& served = model_->Documents().at(100);
    const fs::path damaged = home_ / "damaged.indd";
    WriteWholeFile(damaged, "not a document at all");
    const int32_t next = ContentModel::CurrentVersion(served) + 1;
    // Filed one above the current version, with the file reference the record already has; the
    // earlier versions stay as they were.
    served.versions[next] =
        model_->KeepVersion("doc", 100, next, damaged, wire::Get(served.record, SDInfoDoc::FileReference));

    // The host has to be running while the companion makes its request, so it is started here and
    // ended by Finish instead of going through RunHost.
    auto host = StartHost("");
    const ProgramResult checkout = Companion({"RetirarPagina", "--layout", "--page", "1001"});
    EXPECT_NE(checkout.status, 0) << checkout.out;
    // A position of 0 means the output begins with this error.
    EXPECT_EQ(checkout.out.rfind("Error 34: ", 0), 0u) << checkout.out;
    const ProgramResult end = host->Finish(true);
    EXPECT_EQ(end.status, 0) << end.out << end.err;
    EXPECT_NE(end.out.find("Error opening document"), std::string::npos) << end.out;
    // Either outcome passes: the folder was never made, or it was made and holds nothing.
    const fs::path folder = home_.Path() / "Tarvo-LOCAL" / "ana" / "Paginas" / "100";
    EXPECT_TRUE(!fs::exists(folder) || fs::is_empty(folder)) << "the damaged file stays no local copy";
}
