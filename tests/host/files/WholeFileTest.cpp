// A small file written whole: the temporaries that cut writes of it left go with its next write,
// while one that another program is writing stays; the file keeps its permissions and its link,
// and a write that cannot be made names the file and leaves it as it was.
#include "host/files/WholeFile.h"
#include "host/kernel/HostError.h"
#include "tests/host/files/CutAtChild.h"
#include "tests/support/ChildProgram.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace fs = std::filesystem;

TEST(WholeFile, TheNamesOfItsTemporariesAreThoseOfItsOwnWritesOnly)
{
    const fs::path file = "/config/tarvo-host/Palettes.xml";
    const std::vector<std::pair<std::string, bool>> cases = {
        {".Palettes.xml.tmp-0123456789abcdef", true},
        {"Palettes_temp1a2b3c4d.xml", true},
        {"Palettes_temp1a2b3c4d2.xml", true}, // JUCE's next free name beside a taken one
        {"Palettes.xml", false},
        {"Palettes_temp.xml", false},
        {"Palettes_tempnothex.xml", false},
        {"Palettes_temp1a2b.xml.bak", false},
        {".Palettes.xml.tmp-", false},
        {".Palettes.xml.tmp-12ab.x", false},
        {"Other_temp1a2b3c4d.xml", false},
        {".Other.xml.tmp-0123", false},
    };
    for (const auto& [name, temporary] : cases)
        EXPECT_EQ(host::IsTemporaryOf(file, name), temporary) << name;
}

TEST(WholeFile, ALaterWriteRemovesWhatCutWritesOfTheFileLeftAndNothingElse)
{
    TempFolder folder("whole-file");
    const fs::path file = folder / "Palettes.xml";
    WriteWholeFile(file, "<PALETTES/>");
    for (const char* name :
         {".Palettes.xml.tmp-00ff00ff00ff00ff", "Palettes_temp1a2b3c4d.xml", "Palettes_tempffff2.xml",
          "Other_temp1a2b3c4d.xml", ".Other.xml.tmp-0123", "Palettes.xml.bak"})
        WriteWholeFile(folder / name, "<PALETTES><PALETTE name=\"Cut");

    host::ReplaceWholeFile(file, "<PALETTES><PALETTE name=\"Content\"/></PALETTES>");
    EXPECT_EQ(ReadWholeFile(file), "<PALETTES><PALETTE name=\"Content\"/></PALETTES>");
    EXPECT_EQ(FilesIn(folder.Path()),
              (std::vector<std::string>{".Other.xml.tmp-0123", "Other_temp1a2b3c4d.xml", "Palettes.xml",
                                        "Palettes.xml.bak"}));
}

// Another program writing the file holds its temporary locked until it has renamed it.
TEST(WholeFile, ATemporaryAnotherWriteHoldsStaysUntilItIsLetGo)
{
    TempFolder folder("whole-file");
    const fs::path file = folder / "Palettes.xml";
    const fs::path held = folder / ".Palettes.xml.tmp-abcdef0123456789";
    WriteWholeFile(held, "<PALETTES>");
    const int fd = ::open(held.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);

    host::ReplaceWholeFile(file, "first");
    EXPECT_TRUE(fs::exists(held));
    ::close(fd);
    host::ReplaceWholeFile(file, "second");
    EXPECT_FALSE(fs::exists(held));
    EXPECT_EQ(FilesIn(folder.Path()), (std::vector<std::string>{"Palettes.xml"}));
    EXPECT_EQ(ReadWholeFile(file), "second");
}

TEST(WholeFile, KeepsThePermissionsAndWritesThroughALinkToItsTarget)
{
    TempFolder folder("whole-file");
    const fs::path target = folder / "kept" / "Palettes.xml";
    WriteWholeFile(target, "old");
    fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write);
    fs::create_directories(folder / "config");
    const fs::path link = folder / "config" / "Palettes.xml";
    fs::create_symlink(target, link);

    host::ReplaceWholeFile(link, "new");
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(link)));
    EXPECT_EQ(ReadWholeFile(target), "new");
    EXPECT_EQ(fs::status(target).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(FilesIn(folder / "kept"), (std::vector<std::string>{"Palettes.xml"}));
}

TEST(WholeFile, AWriteThatCannotBeMadeNamesTheFileAndLeavesNothingBehind)
{
    TempFolder folder("whole-file");
    // A folder that is a file: nothing can be made in it, whoever runs the test.
    WriteWholeFile(folder / "tarvo-host", "a file");
    const fs::path file = folder / "tarvo-host" / "Palettes.xml";
    try
    {
        host::ReplaceWholeFile(file, "<PALETTES/>");
        ADD_FAILURE() << "written";
    }
    catch (const host::HostError& e)
    {
        EXPECT_EQ(std::string(e.what()), "Cannot write " + file.string() + ": Not a directory");
    }
    EXPECT_EQ(FilesIn(folder.Path()), (std::vector<std::string>{"tarvo-host"}));
    EXPECT_EQ(ReadWholeFile(folder / "tarvo-host"), "a file");
}

// A file whose name is as long as the folder takes (a preset named by the user), on this file
// system and on FAT or exFAT (which Linux reports as taking 1530 bytes), is written, its temporary
// named from as much of the name as fits, cut between characters; one a cut write left goes with
// the next write.
TEST(WholeFile, ANameAsLongAsTheFolderTakesIsWrittenAndItsLeftTemporaryGoes)
{
    const auto accents = [](int count)
    {
        std::string text;
        for (int i = 0; i < count; ++i)
            text += "\xC3\xA9";
        return text;
    };
    for (const cutat::NameLimit& limit : cutat::NameLimits())
    {
        SCOPED_TRACE(limit.name);
        TempFolder folder("whole-file"), run("whole-file-run");
        const std::string name = "ab" + accents(121) + ".joboptions"; // 255 bytes
        const fs::path file = folder / name;
        // Written by a program that takes the folder's longest name as the file system reports it.
        const auto write = [&](const std::string& text)
        {
            const ProgramResult written = RunChildProgram(
                cutat::Preloaded(limit.environment, {TARVO_SAVE_CHILD, "whole", file.string(), text}),
                run.Path());
            EXPECT_EQ(written.status, 0) << written.out << written.err;
            EXPECT_EQ(written.out, "written\n");
        };
        write("one");
        EXPECT_EQ(ReadWholeFile(file), "one");
        EXPECT_EQ(FilesIn(folder.Path()), std::vector<std::string>{name});

        const std::string left = ".ab" + accents(115) + ".tmp-0123456789abcdef";
        EXPECT_TRUE(host::IsTemporaryOf(file, left));
        WriteWholeFile(folder / left, "cut");
        write("two");
        EXPECT_EQ(ReadWholeFile(file), "two");
        EXPECT_EQ(FilesIn(folder.Path()), std::vector<std::string>{name});
    }
}
