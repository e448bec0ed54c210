// A save cut at a chosen instant (the save child stops itself there, and is killed) leaves
// temporaries beside the document: the next open of the document, or the next save of one that
// was open before, removes them and only them. While the save is live (stopped, not yet killed)
// an open leaves them, and the save, let go on, ends as it would have. A Save a Copy killed at any
// of its calls leaves the name it replaces holding the older file or the whole copy, written once
// beside it, also for a name as long as the folder takes (on FAT and exFAT too).
#include "tests/host/files/CutAtChild.h"
#include "tests/host/files/GenerationDocument.h"
#include "tests/host/files/SavedFiles.h"

#include "host/files/DocumentFile.h"
#include "host/files/HostFileFormat.h"
#include "host/kernel/Application.h"
#include "host/kernel/Session.h"
#include "host/model/PageItems.h"
#include "host/text/TextStories.h"
#include "tests/support/ChildProgram.h"
#include "tests/support/StressRounds.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <set>

using namespace host;
using namespace savedfiles;

namespace
{
struct CutCase
{
    const char* instant;
    const char* way;
    std::vector<std::string> left; // what the save has left at that instant
    // A document opened before the cut saves over the file afterwards (not after the document's
    // own pages were written: it was changed on disk then).
    bool laterSaveOfAnEarlierDocument;
    // Opened while the save is live (not while it writes the document's own pages: the open waits).
    bool openWhileLive;
};

const CutCase kCuts[] = {
    {"temporary-journal", "whole", {"generations.tdoc.tmp-X", "generations.tdoc.tmp-X-journal"}, true, true},
    {"temporary-written", "whole", {"generations.tdoc.tmp-X", "generations.tdoc.tmp-X-journal"}, true, true},
    {"temporary-closed", "whole", {"generations.tdoc.tmp-X"}, true, true},
    {"journal-header", "changes", {"generations.tdoc-journal"}, true, true},
    {"document-written", "changes", {"generations.tdoc-journal"}, false, false},
};

class CutSave : public testing::Test
{
protected:
    void SetUp() override
    {
        std::filesystem::create_directories(run_);
        // Two large payloads: one dropped is written whole, and the other still makes a new file
        // of megabytes.
        Document doc(L"generations");
        generationdoc::Apply(doc, 2);
        DocumentFile::Save(doc, file_, FileKind::Document);
    }

    std::vector<std::string> Left() const { return Leftovers(folder_.Path(), "generations.tdoc"); }

    TempFolder folder_;
    const std::filesystem::path run_ = folder_ / "run"; // the children's output
    const juce::File file_ = ToFile(folder_ / "generations.tdoc");
    const std::string path_ = file_.getFullPathName().toStdString();
};
} // namespace

TEST_F(CutSave, TheNextOpenOrSaveRemovesWhatACutSaveLeftAndOnlyThat)
{
    for (const CutCase& cut : kCuts)
        for (const bool bySave : {false, true})
        {
            if (bySave && !cut.laterSaveOfAnEarlierDocument)
                continue;
            SCOPED_TRACE(std::string(cut.instant) + (bySave ? ", then a save" : ", then an open"));
            auto earlier = OpenAlone(file_);
            ChildProgram child({TARVO_SAVE_CHILD, "cut", path_, cut.way, cut.instant}, run_);
            ASSERT_TRUE(child.WaitForOutput(std::string("cut: ") + cut.instant, std::chrono::seconds(60)))
                << child.Out();
            ASSERT_TRUE(child.WaitUntilStopped(std::chrono::seconds(60))) << child.Out();
            ASSERT_EQ(Left(), cut.left);
            if (cut.openWhileLive)
            {
                // Another program's save in progress: its files stay.
                const auto meanwhile = OpenAlone(file_);
                EXPECT_EQ(generationdoc::Problem(*meanwhile), "");
                EXPECT_EQ(Left(), cut.left);
            }
            child.Stop(SIGKILL);
            if (bySave)
            {
                earlier->SetProperty(Database::kRootUID, "by", "earlier");
                DocumentFile::Save(*earlier, file_, FileKind::Document);
                EXPECT_EQ(Left(), std::vector<std::string>{});
            }
            earlier.reset();
            auto doc = OpenAlone(file_);
            EXPECT_EQ(Left(), std::vector<std::string>{});
            // The document as last saved.
            EXPECT_EQ(generationdoc::Problem(*doc), "");
            EXPECT_EQ(doc->GetProperty(Database::kRootUID, generationdoc::generationId),
                      juce::var(juce::int64{2}));
            EXPECT_EQ(doc->GetProperty(Database::kRootUID, "by"),
                      bySave ? juce::var("earlier") : juce::var());
            // The next case starts from generation 2 saved again.
            doc.reset();
            std::filesystem::remove(path_);
            SetUp();
        }
}

TEST_F(CutSave, ASaveLetGoOnAfterAnOpenMeanwhileEndsAsItWouldHave)
{
    for (const CutCase& cut : kCuts)
    {
        if (!cut.openWhileLive)
            continue;
        SCOPED_TRACE(cut.instant);
        ChildProgram child({TARVO_SAVE_CHILD, "cut", path_, cut.way, cut.instant}, run_);
        ASSERT_TRUE(child.WaitForOutput(std::string("cut: ") + cut.instant, std::chrono::seconds(60)))
            << child.Out();
        // Said, not yet done: a SIGCONT that came before the stop itself would leave it stopped.
        ASSERT_TRUE(child.WaitUntilStopped(std::chrono::seconds(60))) << child.Out();
        OpenAlone(file_);
        child.Signal(SIGCONT);
        const ProgramResult end = child.Finish(false);
        EXPECT_EQ(end.status, 0) << end.out << end.err;
        EXPECT_NE(end.out.find("saved\n"), std::string::npos) << end.out << end.err;
        EXPECT_EQ(Left(), std::vector<std::string>{});
        const auto doc = OpenAlone(file_);
        if (std::string(cut.way) == "whole")
            EXPECT_FALSE(doc->GetBlackBoxData(Database::kRootUID, generationdoc::kSpareKey).has_value());
        else
            EXPECT_EQ(doc->GetProperty(Database::kRootUID, "touched"), juce::var(true));
        std::filesystem::remove(path_);
        SetUp();
    }
}

namespace
{
// The files beside the name (the name's own aside) of at least `size` bytes.
int FilesBesideOfAtLeast(const std::filesystem::path& name, std::uintmax_t size)
{
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(name.parent_path()))
    {
        const std::string file = entry.path().filename().string();
        if (file != name.filename().string() && file.starts_with(name.filename().string()) &&
            entry.file_size() >= size)
            ++count;
    }
    return count;
}
} // namespace

// Save a Copy over an older document killed at each of its writes, syncs and renames in turn: the
// name holds the older document byte for byte, or the whole copy (its large stored value read
// back from it, and what a responder changed in it as it opened), and beside it there is never
// more than one file the size of the copy's large value (its copy is written once); once the name
// is opened again nothing else is beside it: the older file is never left under a second name.
TEST(CutSaveACopy, TheNameHoldsTheOlderFileOrTheWholeCopyAtEveryInstant)
{
    TempFolder folder;
    const std::filesystem::path run = folder / "run", source = folder / "source.tdoc",
                                copy = folder / "copia.tdoc";
    std::filesystem::create_directories(run);
    // Larger than the few pages the copy's own changes journal.
    const std::string large(hostfile::kStoredFromSize * 8, 'c');
    {
        Document doc(L"source");
        doc.SetBlackBoxData(Database::kRootUID, 7, juce::MemoryBlock(large.data(), large.size()));
        DocumentFile::Save(doc, ToFile(source), FileKind::Document);
        Document older(L"older");
        older.SetProperty(Database::kRootUID, "by", "older");
        DocumentFile::Save(older, ToFile(copy), FileKind::Document);
    }
    const std::string olderBytes = ReadWholeFile(copy);
    // Of the writes and syncs (a few hundred), one in `step` is cut where only a few rounds run.
    const int step = 16 / StressRounds(16, 1);
    std::set<bool> held; // whether the name held the older file, at each instant
    for (const char* call : {"write:half", "fsync:before", "rename:before", "rename:after"})
        for (int nth = 1;; nth += std::string(call).starts_with("rename") ? 1 : step)
        {
            SCOPED_TRACE(std::string(call) + " #" + std::to_string(nth));
            ASSERT_LT(nth, 2000) << "the copy never ends";
            std::filesystem::remove(copy);
            WriteWholeFile(copy, olderBytes);
            const ProgramResult end =
                RunChildProgram(cutat::CutAtCall(std::string(call) + ":copia.tdoc", nth,
                                                 {TARVO_SAVE_CHILD, "copy", source.string(), copy.string()}),
                                run);
            if (end.err.find("cut: ") == std::string::npos)
            {
                EXPECT_EQ(end.status, 0) << end.out << end.err;
                EXPECT_EQ(end.out, "copied\n");
                break;
            }
            ASSERT_EQ(end.status, -1) << "killed\n" << end.out << end.err;
            const bool older = ReadWholeFile(copy) == olderBytes;
            held.insert(older);
            EXPECT_LE(FilesBesideOfAtLeast(copy, large.size()), 1)
                << testing::PrintToString(FilesIn(folder.Path()));
            {
                const auto doc = OpenAlone(ToFile(copy));
                if (older)
                    EXPECT_EQ(doc->GetProperty(Database::kRootUID, "by"), juce::var("older"));
                else
                {
                    const auto kept = doc->GetBlackBoxData(Database::kRootUID, 7);
                    ASSERT_TRUE(kept.has_value());
                    EXPECT_EQ(kept->toString().toStdString(), large);
                    EXPECT_EQ(doc->GetProperty(Database::kRootUID, "copied"), juce::var(true));
                }
            }
            EXPECT_EQ(FilesIn(folder.Path()), (std::vector<std::string>{"copia.tdoc", "run", "source.tdoc"}));
        }
    EXPECT_EQ(held, (std::set<bool>{false, true})) << "cut before the copy stood, and after";
}

namespace
{
// Text of megabytes, as a long story placed in a frame holds.
std::u16string LongText(char16_t first)
{
    std::u16string text(2 << 20, u' ');
    for (std::size_t i = 0; i < text.size(); ++i)
        if (i % 7 != 6)
            text[i] = static_cast<char16_t>(first + i % 23);
    return text;
}

const char16_t kStoryStarts[] = {u'a', u'b', u'c'};

// Three text frames, each with a story of megabytes.
void MakeStories(Document& doc)
{
    doc.CreateLayer(L"Layer");
    doc.CreateSpread();
    for (std::size_t i = 0; i < std::size(kStoryStarts); ++i)
        TextStories::CreateTextFrame(doc, doc.GetSpreads().front(), doc.GetLayers().front(),
                                     {20, 20 + 120.0 * static_cast<double>(i), 200, 100},
                                     LongText(kStoryStarts[i]));
}

// The stories made, the text frame the document had added before it was copied, and every story's
// content locked as the copy opened.
std::string StoriesProblem(const Document& copy)
{
    std::vector<std::u16string> texts;
    for (const UID story : TextStories::GetStories(copy))
    {
        if (PageItems::GetContentLocks(copy, story) != std::pair(true, true))
            return "a story's content is not locked";
        texts.push_back(TextStories::GetText(copy, story));
    }
    std::vector<std::u16string> made{u""};
    for (const char16_t first : kStoryStarts)
        made.push_back(LongText(first));
    std::sort(texts.begin(), texts.end());
    std::sort(made.begin(), made.end());
    return texts == made ? "" : "the stories are not those made, with the frame added";
}

// The spare payload, which the copy's open took out of it, is not there; the rest is.
std::string DroppedProblem(const Document& copy)
{
    if (copy.GetBlackBoxData(Database::kRootUID, generationdoc::kSpareKey))
        return "the spare payload is in the copy";
    if (copy.GetBlackBoxData(Database::kRootUID, generationdoc::kBulkKey) !=
        generationdoc::Payload(2, generationdoc::kBulkSize))
        return "the large payload is not in the copy";
    return "";
}

struct CopyCase
{
    const char* name;
    void (*make)(Document&);
    const char* open; // what the copy's open does besides marking it (tarvo-save-child copy)
    std::string (*problem)(const Document& copy);
};

const CopyCase kCopies[] = {
    {"a document of large payloads, marked as it opens", [](Document& doc) { generationdoc::Apply(doc, 2); },
     "", [](const Document& copy) { return generationdoc::Problem(copy); }},
    // Each story's row holds its text: its lock changed wrote the text again.
    {"stories of megabytes, a frame added, each story's content locked as it opens", MakeStories, "locks",
     StoriesProblem},
    // Half the copy taken out: more than a megabyte and a tenth of it, which a save of its changes
    // leaves to a whole new file.
    {"half of it taken out as it opens", [](Document& doc) { generationdoc::Apply(doc, 2); }, "drops",
     DroppedProblem},
};
} // namespace

// Save a Copy writes the copy once beside the name: what it writes there, SQLite's journal
// included, comes to no more than a tenth over the copy's size, whatever the copy's open changed
// in it (a small property of objects of megabytes, or much taken out of it). Writing it, then its
// open's changes into it (the objects rewritten, what they freed overwritten), or then again
// whole into a second temporary, took more.
TEST(SaveACopy, WritesTheCopyOnce)
{
    for (const CopyCase& c : kCopies)
    {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const std::filesystem::path run = folder / "run", source = folder / "source.tdoc",
                                    copy = folder / "copia.tdoc";
        std::filesystem::create_directories(run);
        {
            Document doc(L"source");
            c.make(doc);
            DocumentFile::Save(doc, ToFile(source), FileKind::Document);
        }
        const ProgramResult end = RunChildProgram(
            cutat::Preloaded({"TARVO_COUNT_WRITES=copia.tdoc"},
                             {TARVO_SAVE_CHILD, "copy", source.string(), copy.string(), c.open}),
            run);
        ASSERT_EQ(end.status, 0) << end.out << end.err;
        EXPECT_EQ(end.out, "copied\n");
        const std::size_t at = end.err.find("written: ");
        ASSERT_NE(at, std::string::npos) << end.err;
        const std::uintmax_t written = std::stoull(end.err.substr(at + std::strlen("written: ")));
        const std::uintmax_t size = std::filesystem::file_size(copy);
        EXPECT_GE(written, size);
        EXPECT_LE(written, size + size / 10) << "the copy of " << size << " bytes, " << written << " written";
        const auto doc = OpenAlone(ToFile(copy));
        EXPECT_EQ(c.problem(*doc), "");
        EXPECT_EQ(doc->GetProperty(Database::kRootUID, "copied"), juce::var(true));
        EXPECT_EQ(FilesIn(folder.Path()), (std::vector<std::string>{"copia.tdoc", "run", "source.tdoc"}));
    }
}

// What the copy's open takes out of it (as the plug-in takes a server's records off a copy) is not
// left in the copy's file, neither a small value nor a large one; the document keeps both.
TEST(SaveACopy, WhatItsOpenTookOutIsNotLeftInTheFile)
{
    TempFolder folder;
    const std::filesystem::path source = folder / "source.tdoc", copy = folder / "copia.tdoc";
    Session session;
    ScopedExecutionContext context(session);
    Application& app = session.GetApplication();
    Document& doc = app.NewDocument(L"source");
    generationdoc::Apply(doc, 2);
    const auto marked = [](const char* mark, std::size_t size)
    {
        std::string value;
        while (value.size() < size)
            value += mark;
        return juce::MemoryBlock(value.data(), value.size());
    };
    doc.SetBlackBoxData(Database::kRootUID, 21, marked("registro-del-servidor-", 600));
    doc.SetBlackBoxData(Database::kRootUID, 22, marked("datos-de-las-cajas-", hostfile::kStoredFromSize * 2));
    app.SaveDocumentAs(doc, ToFile(source));
    app.GetResponders().Add(DocumentSignal::AfterOpen,
                            [](const SignalData& signal)
                            {
                                if (!signal.document->IsOpenedWithoutWindow())
                                    return;
                                signal.document->RemoveBlackBoxData(Database::kRootUID, 21);
                                signal.document->RemoveBlackBoxData(Database::kRootUID, 22);
                            });
    app.SaveACopy(doc, ToFile(copy));
    const std::string bytes = ReadWholeFile(copy);
    EXPECT_EQ(bytes.find("registro-del-servidor-"), std::string::npos);
    EXPECT_EQ(bytes.find("datos-de-las-cajas-"), std::string::npos);
    const auto reread = OpenAlone(ToFile(copy));
    EXPECT_EQ(generationdoc::Problem(*reread), "");
    EXPECT_FALSE(reread->GetBlackBoxData(Database::kRootUID, 21));
    EXPECT_TRUE(doc.GetBlackBoxData(Database::kRootUID, 22));
}

// Names as long as the folder takes (255 bytes), of one-byte and two-byte characters, on this file
// system and on FAT or exFAT (which Linux reports as taking 1530 bytes): Save As, Save and Save a
// Copy take them, and what a copy killed before its rename left beside such a name (its
// temporary, named from as much of the name as fits) goes at the name's next open.
TEST(LongNames, SaveSaveAsAndSaveACopyTakeTheLongestNamesAndWhatACutOneLeftGoes)
{
    const auto twoBytes = [](const char* character, int count)
    {
        std::string text;
        for (int i = 0; i < count; ++i)
            text += character;
        return text;
    };
    // A document's name and its copy's.
    const std::vector<std::pair<std::string, std::string>> names = {
        {std::string(250, 'a') + ".tdoc", std::string(250, 'b') + ".tdoc"},
        {twoBytes("\xC3\xB1", 125) + ".tdoc", twoBytes("\xC3\xA9", 125) + ".tdoc"},
        {"a" + twoBytes("\xC3\xB1", 124) + ".tdoc", "b" + twoBytes("\xC3\xB1", 124) + ".tdoc"}};
    // What the save child stores in the document.
    const std::string large(hostfile::kStoredFromSize * 2, 'l');
    for (const cutat::NameLimit& limit : cutat::NameLimits())
        for (const auto& [name, copyName] : names)
        {
            SCOPED_TRACE(std::string(limit.name) + ": " + name);
            TempFolder folder;
            const std::filesystem::path run = folder / "run", file = folder / name, copy = folder / copyName;
            std::filesystem::create_directories(run);
            const ProgramResult saves =
                RunChildProgram(cutat::Preloaded(limit.environment,
                                                 {TARVO_SAVE_CHILD, "saves", file.string(), copy.string()}),
                                run);
            ASSERT_EQ(saves.status, 0) << saves.out << saves.err;
            EXPECT_EQ(saves.out, "saved\n");
            {
                Session session;
                ScopedExecutionContext context(session);
                Application& app = session.GetApplication();
                for (const std::filesystem::path& saved : {file, copy})
                {
                    Document& read = app.OpenDocument(ToFile(saved), false);
                    EXPECT_EQ(read.GetObjectName(read.GetSpreads().front()), L"Saved");
                    const auto kept = read.GetBlackBoxData(Database::kRootUID, 7);
                    ASSERT_TRUE(kept.has_value());
                    EXPECT_EQ(kept->toString().toStdString(), large);
                }
            }
            const std::vector<std::string> saved = FilesIn(folder.Path());
            EXPECT_EQ(saved.size(), 3u) << testing::PrintToString(saved);

            const ProgramResult cut = RunChildProgram(
                cutat::CutAtCall("rename:before:" + folder.Path().string() + "/", 1,
                                 {TARVO_SAVE_CHILD, "copy", file.string(), copy.string()}, limit.environment),
                run);
            ASSERT_NE(cut.err.find("cut: rename"), std::string::npos) << cut.out << cut.err;
            EXPECT_EQ(FilesIn(folder.Path()).size(), saved.size() + 1)
                << "the copy's temporary, written once";
            OpenAlone(ToFile(copy));
            EXPECT_EQ(FilesIn(folder.Path()), saved);
        }
}
