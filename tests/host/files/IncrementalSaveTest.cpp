// Saving a document to the file it was read from: only the rows that changed are written, in one
// transaction that an interruption (kill, full disk) never leaves half done; the file is not
// written until the document is, and two programs never write one file.
#include "tests/host/files/GenerationDocument.h"
#include "tests/host/files/SavedFiles.h"

#include "host/files/DocumentFile.h"
#include "host/files/HostFile.h"
#include "host/files/StoredBlob.h"
#include "host/kernel/Application.h"
#include "host/kernel/HostError.h"
#include "host/kernel/Session.h"
#include "tests/support/ChildProgram.h"
#include "tests/support/StressRounds.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <csignal>
#include <functional>
#include <random>
#include <set>
#include <thread>

#include <sys/stat.h>
#include <unistd.h>

using namespace host;

using namespace savedfiles;

namespace
{
// The rows SQLite writes through the document's connection, as "table:rowid".
class WrittenRows
{
public:
    explicit WrittenRows(HostFile& file) : db_(file.Connection().Get())
    {
        sqlite3_update_hook(db_, &WrittenRows::Note, this);
    }
    ~WrittenRows() { sqlite3_update_hook(db_, nullptr, nullptr); }

    std::set<std::string> Take() { return std::exchange(rows_, {}); }

private:
    static void Note(void* self, int, const char*, const char* table, sqlite3_int64 row)
    {
        static_cast<WrittenRows*>(self)->rows_.insert(std::string(table) + ":" + std::to_string(row));
    }

    sqlite3* db_;
    std::set<std::string> rows_;
};

class IncrementalSave : public testing::Test
{
protected:
    void SetUp() override
    {
        Document doc(L"generations");
        generationdoc::Apply(doc, 1);
        DocumentFile::Save(doc, file_, FileKind::Document);
    }

    TempFolder folder_;
    const juce::File file_ = ToFile(folder_ / "generations.tdoc");
};
} // namespace

TEST_F(IncrementalSave, WritesOnlyTheRowsThatChangedAndReadsBackTheSameDocument)
{
    auto doc = OpenAlone(file_);
    WrittenRows written(*doc->GetHostFile());
    const UID frame = doc->GetPageItems(doc->GetSpreads().front()).front();
    doc->SetBounds(frame, {5, 5, 50, 50});
    DocumentFile::Save(*doc, file_, FileKind::Document);
    EXPECT_EQ(written.Take(), std::set<std::string>{"objects:" + std::to_string(frame)});

    // A new small entry on the spread: its row and the new payload, nothing of the others.
    const UID page = doc->GetSpreads().front();
    doc->SetBlackBoxData(page, 9, juce::MemoryBlock("abc", 3));
    DocumentFile::Save(*doc, file_, FileKind::Document);
    const std::set<std::string> rows = written.Take();
    EXPECT_TRUE(rows.count("objects:" + std::to_string(page))) << rows.size();
    for (const std::string& row : rows)
        EXPECT_TRUE(row == "objects:" + std::to_string(page) || row.rfind("payload", 0) == 0) << row;
    EXPECT_EQ(rows.size(), 3u); // the object, the payload, its one part

    // Nothing changed: nothing written.
    DocumentFile::Save(*doc, file_, FileKind::Document);
    EXPECT_TRUE(written.Take().empty());

    const auto again = OpenAlone(file_);
    EXPECT_EQ(again->GetBounds(frame), Bounds(5, 5, 50, 50));
    EXPECT_EQ(again->GetBlackBoxData(page, 9), juce::MemoryBlock("abc", 3));
    EXPECT_EQ(generationdoc::Problem(*again), "");
}

TEST_F(IncrementalSave, APayloadTheUndoHistoryStillHoldsOutlivesTheSavesThatDroppedIt)
{
    auto doc = OpenAlone(file_);
    ASSERT_NE(StoredBlob::From(doc->GetRoot().getChildWithName(ids::blackBox).getProperty(ids::data)),
              nullptr);
    doc->BeginCommandSequence("next generation");
    generationdoc::Apply(*doc, 2);
    doc->EndCommandSequence();
    DocumentFile::Save(*doc, file_, FileKind::Document);
    ASSERT_TRUE(doc->Undo());
    EXPECT_EQ(generationdoc::Problem(*doc), "");
    EXPECT_EQ(doc->GetProperty(Database::kRootUID, generationdoc::generationId), juce::var(juce::int64{1}));
    DocumentFile::Save(*doc, file_, FileKind::Document);
    doc.reset();
    const auto again = OpenAlone(file_);
    EXPECT_EQ(generationdoc::Problem(*again), "");
    EXPECT_EQ(again->GetProperty(Database::kRootUID, generationdoc::generationId), juce::var(juce::int64{1}));

    // Once nothing holds them, the payloads of generation 2 leave the file at the next save.
    again->SetProperty(Database::kRootUID, "touched", true);
    DocumentFile::Save(*again, file_, FileKind::Document);
    SqliteStatement count(again->GetHostFile()->Connection(), "SELECT count(*) FROM payloads");
    ASSERT_TRUE(count.Step());
    EXPECT_EQ(count.Int(0), 2);
}

namespace
{
const juce::Identifier bodyId{"body"};
const juce::Identifier labelId{"label"};

// The size of the document written whole into a file of its own: what it holds.
std::uintmax_t WholeSize(const Document& doc, const std::filesystem::path& scratch)
{
    DocumentFile::Write(ToFile(scratch), FileKind::Document, doc.GetRoot());
    const auto size = std::filesystem::file_size(scratch);
    std::filesystem::remove(scratch);
    return size;
}

struct SaveCase
{
    const char* name;
    std::function<void(Document&, UID frame)> change;
};
} // namespace

// Saves that rewrite or drop a large part of the document leave the file within a tenth of what it
// holds (they used to leave the old copy's pages free, or the pages of what was dropped).
TEST_F(IncrementalSave, AChangedDocumentSavedAgainStaysWithinATenthOfItsContent)
{
    const SaveCase cases[] = {
        {"a label on every object, a large one among them (a check-out's records)",
         [](Document& doc, UID)
         {
             std::vector<UID> objects{Database::kRootUID};
             for (const UID spread : doc.GetSpreads())
             {
                 objects.push_back(spread);
                 for (const UID item : doc.GetPageItems(spread))
                     objects.push_back(item);
             }
             for (const UID uid : objects)
                 doc.SetProperty(uid, labelId, "checked out");
         }},
        {"the large value of an object replaced", [](Document& doc, UID frame)
         { doc.SetProperty(frame, bodyId, generationdoc::Payload(8, 3 << 20)); }},
        {"a large payload replaced",
         [](Document& doc, UID)
         {
             doc.SetBlackBoxData(Database::kRootUID, generationdoc::kBulkKey,
                                 generationdoc::Payload(9, generationdoc::kBulkSize));
         }},
        {"a large payload dropped",
         [](Document& doc, UID) { doc.RemoveBlackBoxData(Database::kRootUID, generationdoc::kBulkKey); }},
        {"a large value dropped", [](Document& doc, UID frame) { doc.RemoveProperty(frame, bodyId); }},
    };
    for (const SaveCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        UID frame = kInvalidUID;
        {
            auto doc = OpenAlone(file_);
            frame = doc->GetPageItems(doc->GetSpreads().front()).front();
            // An object whose row is large, as a long story's is.
            doc->SetProperty(frame, bodyId, generationdoc::Payload(7, 3 << 20));
            DocumentFile::Save(*doc, file_, FileKind::Document);
        }
        auto doc = OpenAlone(file_);
        c.change(*doc, frame);
        // What the undo history holds stays in the file: this document keeps none of it.
        doc->GetUndoManager().clearUndoHistory();
        DocumentFile::Save(*doc, file_, FileKind::Document);
        const auto size = std::filesystem::file_size(file_.getFullPathName().toStdString());
        const auto content = WholeSize(*doc, folder_ / "whole.tdoc");
        EXPECT_LE(static_cast<double>(size), 1.1 * static_cast<double>(content)) << "content " << content;

        const auto again = OpenAlone(file_);
        EXPECT_EQ(again->GetProperty(frame, bodyId), doc->GetProperty(frame, bodyId));
        EXPECT_EQ(again->GetBlackBoxData(Database::kRootUID, generationdoc::kBulkKey),
                  doc->GetBlackBoxData(Database::kRootUID, generationdoc::kBulkKey));
        EXPECT_EQ(again->GetProperty(Database::kRootUID, labelId),
                  doc->GetProperty(Database::kRootUID, labelId));
        // The next case starts from a document of generation 1 again.
        doc.reset();
        Document fresh(L"generations");
        generationdoc::Apply(fresh, 1);
        std::filesystem::remove(file_.getFullPathName().toStdString());
        DocumentFile::Save(fresh, file_, FileKind::Document);
    }
}

TEST_F(IncrementalSave, TheFileIsNotWrittenUntilTheDocumentIsSaved)
{
    struct stat before
    {
    };
    ASSERT_EQ(::stat(file_.getFullPathName().toRawUTF8(), &before), 0);
    const std::string bytes = ReadWholeFile(file_.getFullPathName().toStdString());
    {
        auto doc = OpenAlone(file_);
        EXPECT_EQ(generationdoc::Problem(*doc), "");
        generationdoc::Apply(*doc, 3); // changed, never saved
    }
    struct stat after
    {
    };
    ASSERT_EQ(::stat(file_.getFullPathName().toRawUTF8(), &after), 0);
    EXPECT_EQ(ReadWholeFile(file_.getFullPathName().toStdString()), bytes);
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
    EXPECT_FALSE(std::filesystem::exists(folder_ / "generations.tdoc-journal"));

    // A file that cannot be written opens all the same; saving it is refused, naming it.
    ASSERT_EQ(::chmod(file_.getFullPathName().toRawUTF8(), 0444), 0);
    auto doc = OpenAlone(file_);
    EXPECT_EQ(generationdoc::Problem(*doc), "");
    doc->SetProperty(Database::kRootUID, "touched", true);
    if (::geteuid() != 0) // root writes any file
    {
        try
        {
            DocumentFile::Save(*doc, file_, FileKind::Document);
            ADD_FAILURE() << "saved into a read-only file";
        }
        catch (const HostError& e)
        {
            EXPECT_EQ(std::string(e.what()), "Cannot save " + file_.getFullPathName().toStdString() +
                                                 ": the file cannot be written");
        }
    }
}

// (One that another program put in its place is refused: ReplacedFileTest.cpp.)
TEST_F(IncrementalSave, AFileDeletedWhileOpenIsWrittenWholeAgain)
{
    const std::string path = file_.getFullPathName().toStdString();
    const auto savedGeneration = [&]
    {
        const auto read = OpenAlone(file_);
        const std::string problem = generationdoc::Problem(*read);
        return problem.empty() ? read->GetProperty(Database::kRootUID, generationdoc::generationId, -1)
                               : juce::var(juce::String(problem));
    };
    auto doc = OpenAlone(file_);
    generationdoc::Apply(*doc, 2);
    ASSERT_TRUE(std::filesystem::remove(path));
    DocumentFile::Save(*doc, file_, FileKind::Document);
    EXPECT_EQ(savedGeneration(), juce::var(juce::int64{2}));
    // Later saves go into the new file.
    generationdoc::Apply(*doc, 3);
    DocumentFile::Save(*doc, file_, FileKind::Document);
    EXPECT_EQ(savedGeneration(), juce::var(juce::int64{3}));
}

TEST_F(IncrementalSave, TwoProgramsNeverWriteOneFile)
{
    // Two documents on one file, each with a connection of its own, as two programs would have.
    auto first = OpenAlone(file_);
    first->SetProperty(Database::kRootUID, "by", "first");
    DocumentFile::Save(*first, file_, FileKind::Document);

    auto second = OpenAlone(file_);
    second->SetProperty(Database::kRootUID, "by", "second");
    try
    {
        DocumentFile::Save(*second, file_, FileKind::Document);
        ADD_FAILURE() << "a second program wrote the file";
    }
    catch (const HostError& e)
    {
        EXPECT_EQ(std::string(e.what()), "Cannot save " + file_.getFullPathName().toStdString() +
                                             ": the file is in use by another program");
    }

    // What the first one saves later is not read half by the second, which was opened before.
    const juce::var bulk = second->GetRoot().getChildWithName(ids::blackBox).getProperty(ids::data);
    generationdoc::Apply(*first, 5);
    DocumentFile::Save(*first, file_, FileKind::Document);
    ASSERT_NE(StoredBlob::From(bulk), nullptr);
    try
    {
        StoredBlob::From(bulk)->Load();
        ADD_FAILURE() << "read a file another program changed";
    }
    catch (const HostError& e)
    {
        EXPECT_EQ(std::string(e.what()), "Cannot read " + file_.getFullPathName().toStdString() +
                                             ": the file was changed on disk while its document was open");
    }

    // Once the first lets go, the file is free again.
    first.reset();
    second.reset();
    auto third = OpenAlone(file_);
    third->SetProperty(Database::kRootUID, "by", "third");
    DocumentFile::Save(*third, file_, FileKind::Document);
    EXPECT_EQ(OpenAlone(file_)->GetProperty(Database::kRootUID, "by"), juce::var("third"));
}

namespace
{
// The last generation the save child says it saved, or `none`.
juce::int64 LastSaved(const std::string& output, juce::int64 none)
{
    const auto at = output.rfind("saved ");
    return at == std::string::npos ? none : std::stoll(output.substr(at + 6));
}
} // namespace

TEST_F(IncrementalSave, ASaveKilledAtAnyMomentLeavesTheOldOrTheNewDocumentWholeAndNothingBesideIt)
{
    std::mt19937 random(20261214);
    juce::int64 saved = 1;
    int interruptedSaves = 0;
    // The moments spread over about two saves, however long a save takes on this machine.
    auto saveTime = std::chrono::milliseconds(300);
    const int rounds = StressRounds(100, 12);
    for (int round = 0; round < rounds; ++round)
    {
        ChildProgram child({TARVO_SAVE_CHILD, "loop", file_.getFullPathName().toStdString()}, folder_.Path());
        ASSERT_TRUE(child.WaitForOutput("ready\n", std::chrono::seconds(30))) << child.Out();
        if (round == 0)
        {
            const auto start = std::chrono::steady_clock::now();
            ASSERT_TRUE(child.WaitForOutput("saved", std::chrono::seconds(60))) << child.Out();
            saveTime = std::chrono::duration_cast<std::chrono::milliseconds>(
                std::chrono::steady_clock::now() - start);
        }
        // The kill comes at a random moment of its saving.
        const auto moment = std::uniform_int_distribution<long>(0, 2 * saveTime.count() + 1)(random);
        std::this_thread::sleep_for(std::chrono::milliseconds(moment));
        const juce::int64 said = LastSaved(child.Stop(SIGKILL).out, saved);

        const auto doc = OpenAlone(file_);
        ASSERT_EQ(generationdoc::Problem(*doc), "") << "round " << round;
        // What the cut save left beside the file went with the open.
        ASSERT_EQ(Leftovers(folder_.Path(), "generations.tdoc"), std::vector<std::string>{})
            << "round " << round;
        const juce::int64 generation = doc->GetProperty(Database::kRootUID, generationdoc::generationId);
        // The save after the last one it reported may have been committed before the kill.
        ASSERT_TRUE(generation == said || generation == said + 1)
            << "round " << round << ": generation " << generation << ", reported " << said;
        interruptedSaves += generation == said ? 1 : 0;
        saved = generation;
    }
    EXPECT_GT(saved, 1);
    EXPECT_GT(interruptedSaves, 0);
}

TEST_F(IncrementalSave, ADiskThatFillsUpFailsTheSaveAndKeepsTheLastSavedDocument)
{
    const auto size = std::filesystem::file_size(file_.getFullPathName().toStdString());
    const ProgramResult child =
        RunChildProgram({TARVO_SAVE_CHILD, "limited", file_.getFullPathName().toStdString(),
                         std::to_string(size + generationdoc::kBulkSize / 2)},
                        folder_.Path());
    EXPECT_EQ(child.status, 3) << child.out << child.err;
    EXPECT_EQ(child.out.rfind("Cannot save " + file_.getFullPathName().toStdString() + ": ", 0), 0u)
        << child.out;

    const auto doc = OpenAlone(file_);
    EXPECT_EQ(generationdoc::Problem(*doc), "");
    EXPECT_EQ(doc->GetProperty(Database::kRootUID, generationdoc::generationId), juce::var(juce::int64{1}));
}
