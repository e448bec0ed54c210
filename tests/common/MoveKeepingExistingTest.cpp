// Moving a file in beside what a folder holds: free names keep the extension after the number,
// and nothing under a taken name is touched.
#include "common/MoveKeepingExisting.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;

TEST(MoveKeepingExisting, ATakenNameGivesTheFirstFreeNumberedNameBesideIt)
{
    struct Case
    {
        const char* wanted;
        const char* taken; // a file of other bytes, or a folder when it ends in '/'
        const char* expected;
    };
    const Case cases[] = {
        {"Drop.tdoc", "Drop.tdoc", "Drop-1.tdoc"},
        {"README", "README", "README-1"},
        {".profile", ".profile", ".profile-1"},
        {"foto.final.png", "foto.final.png", "foto.final-1.png"},
        {"fotos", "fotos/", "fotos-1"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.wanted);
        TempFolder folder("tarvo-keep");
        const std::string taken = c.taken;
        if (taken.back() == '/')
            fs::create_directories(folder.Path() / taken);
        else
            WriteWholeFile(folder.Path() / taken, "the user's");
        WriteWholeFile(folder.Path() / ".download", "the server's");
        const auto moved = MoveKeepingExisting(folder.Path() / ".download", folder.Path() / c.wanted);
        ASSERT_TRUE(moved);
        EXPECT_EQ(moved->path, folder.Path() / c.expected);
        EXPECT_TRUE(moved->created);
        EXPECT_EQ(ReadWholeFile(folder.Path() / c.expected), "the server's");
        EXPECT_FALSE(fs::exists(folder.Path() / ".download"));
        if (taken.back() != '/')
            EXPECT_EQ(ReadWholeFile(folder.Path() / taken), "the user's");
    }
}

TEST(MoveKeepingExisting, NoFreeNameLeavesTheSourceWhereItWas)
{
    TempFolder folder("tarvo-keep");
    WriteWholeFile(folder.Path() / ".download", "the server's");
    // A folder that does not exist has no free name at all.
    EXPECT_FALSE(MoveKeepingExisting(folder.Path() / ".download", folder.Path() / "missing" / "a.png"));
    EXPECT_EQ(ReadWholeFile(folder.Path() / ".download"), "the server's");
}

// A file made under a free name: a name taken by anything (a file, a folder, a link to nowhere)
// is left as it is; one that holds the file named as the caller's own is answered instead.
TEST(MoveKeepingExisting, AFreeFileIsMadeBesideWhatIsThereOrTheOwnFileAnswered)
{
    TempFolder folder("tarvo-keep");
    const fs::path wanted = folder.Path() / "x.indd";
    WriteWholeFile(wanted, "the user's");
    fs::create_directories(folder.Path() / "x-1.indd");
    fs::create_symlink(folder.Path() / "nowhere", folder.Path() / "x-2.indd");
    const fs::path own = folder.Path() / "elsewhere" / "x.indd";
    WriteWholeFile(own, "the document's");

    const auto made = CreateFreeFile(wanted, own);
    ASSERT_TRUE(made);
    EXPECT_EQ(made->path, folder.Path() / "x-3.indd");
    EXPECT_TRUE(made->created);
    EXPECT_EQ(ReadWholeFile(made->path), "");
    EXPECT_EQ(ReadWholeFile(wanted), "the user's");
    EXPECT_FALSE(fs::exists(folder.Path() / "nowhere"));

    // Taken by the own file (here through a link): that name, nothing made.
    fs::create_symlink(own, folder.Path() / "y.indd");
    const auto itself = CreateFreeFile(folder.Path() / "y.indd", own);
    ASSERT_TRUE(itself);
    EXPECT_EQ(itself->path, folder.Path() / "y.indd");
    EXPECT_FALSE(itself->created);
    EXPECT_EQ(ReadWholeFile(own), "the document's");

    // A folder that does not exist has no free name.
    EXPECT_FALSE(CreateFreeFile(folder.Path() / "missing" / "x.indd", own));
}

// An empty file left under the name by a writer that ended before its write stood is no file: the
// name is free again. One a live writer holds, or one with anything in it, is not.
TEST(MoveKeepingExisting, AnEmptyFileNobodyHoldsIsTakenAgain)
{
    TempFolder folder("tarvo-keep");
    const fs::path wanted = folder.Path() / "x.indd";
    std::optional<FreeFile> live = CreateFreeFile(wanted, {});
    ASSERT_TRUE(live);
    ASSERT_EQ(live->path, wanted);

    const auto beside = CreateFreeFile(wanted, {});
    ASSERT_TRUE(beside);
    EXPECT_EQ(beside->path, folder.Path() / "x-1.indd") << "held by a live writer";

    live.reset();
    const auto again = CreateFreeFile(wanted, {});
    ASSERT_TRUE(again);
    EXPECT_EQ(again->path, wanted) << "left empty";
    EXPECT_TRUE(again->created);

    WriteWholeFile(folder.Path() / "y.indd", "x");
    const auto written = CreateFreeFile(folder.Path() / "y.indd", {});
    ASSERT_TRUE(written);
    EXPECT_EQ(written->path, folder.Path() / "y-1.indd");
}
