// A save cut at a chosen instant (the save child stops itself there, and is killed) leaves
// temporaries beside the document: the next open of the document, or the next save of one that
// was open before, removes them and only them. While the save is live (stopped, not yet killed)
// an open leaves them, and the save, let go on, ends as it would have.
#include "tests/host/files/GenerationDocument.h"
#include "tests/host/files/SavedFiles.h"

#include "host/files/DocumentFile.h"
#include "tests/support/ChildProgram.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <csignal>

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
