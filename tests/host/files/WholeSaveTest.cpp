// A save that writes the document whole replaces its file with a new one: the new one keeps the
// old one's permissions, a document opened through a symbolic link is saved into the file the
// link names (the link stays a link), and a file this program may not write is not replaced; a
// save into a folder it may not write names that folder.
#include "tests/host/files/GenerationDocument.h"
#include "tests/host/files/SavedFiles.h"

#include "host/files/DocumentFile.h"
#include "host/kernel/HostError.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <functional>

#include <sys/stat.h>
#include <unistd.h>

using namespace host;
using namespace savedfiles;

namespace
{
void WriteGeneration1(const juce::File& file)
{
    Document doc(L"generations");
    generationdoc::Apply(doc, 1);
    DocumentFile::Save(doc, file, FileKind::Document);
}

// Drops the large payload (most of the file): the save writes the document whole.
void SaveWhole(const juce::File& file)
{
    auto doc = OpenAlone(file);
    doc->RemoveBlackBoxData(Database::kRootUID, generationdoc::kBulkKey);
    doc->GetUndoManager().clearUndoHistory();
    DocumentFile::Save(*doc, file, FileKind::Document);
}

mode_t ModeOf(const std::filesystem::path& path)
{
    struct stat about
    {
    };
    return ::stat(path.c_str(), &about) == 0 ? about.st_mode & 07777 : 0;
}
} // namespace

TEST(WholeSave, TheNewFileKeepsThePermissionsOfTheOneItReplaces)
{
    for (const mode_t mode : {0600, 0640, 0664, 0660})
    {
        SCOPED_TRACE(mode);
        TempFolder folder;
        const std::filesystem::path path = folder / "kept.tdoc";
        WriteGeneration1(ToFile(path));
        ASSERT_EQ(::chmod(path.c_str(), mode), 0);
        const ino_t before = InodeOf(path);
        SaveWhole(ToFile(path));
        ASSERT_NE(InodeOf(path), before) << "not written whole";
        EXPECT_EQ(ModeOf(path), mode);
        EXPECT_FALSE(OpenAlone(ToFile(path))
                         ->GetBlackBoxData(Database::kRootUID, generationdoc::kBulkKey)
                         .has_value());
    }
}

TEST(WholeSave, ThroughASymbolicLinkTheFileItNamesIsSavedAndTheLinkStays)
{
    struct LinkCase
    {
        const char* name;
        const char* link;   // in the test's folder
        const char* target; // what the link holds
        const char* file;   // the file it names, in the test's folder
    };
    const LinkCase cases[] = {
        {"a link beside the file", "link.tdoc", "real.tdoc", "real.tdoc"},
        {"a link to a file in another folder", "link.tdoc", "files/real.tdoc", "files/real.tdoc"},
        {"a link to a link", "link.tdoc", "files/middle.tdoc", "files/real.tdoc"},
    };
    for (const LinkCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        std::filesystem::create_directories(folder / "files");
        const std::filesystem::path file = folder / c.file;
        WriteGeneration1(ToFile(file));
        if (std::string(c.target) == "files/middle.tdoc")
            std::filesystem::create_symlink("real.tdoc", folder / "files/middle.tdoc");
        std::filesystem::create_symlink(c.target, folder / c.link);
        const ino_t before = InodeOf(file);
        const juce::File link = ToFile(folder / c.link);

        SaveWhole(link);
        EXPECT_NE(InodeOf(file), before) << "not written whole";
        ASSERT_TRUE(std::filesystem::is_symlink(folder / c.link));
        EXPECT_EQ(std::filesystem::read_symlink(folder / c.link), c.target);
        EXPECT_FALSE(OpenAlone(ToFile(file))
                         ->GetBlackBoxData(Database::kRootUID, generationdoc::kBulkKey)
                         .has_value());
        EXPECT_EQ(Leftovers(folder.Path(), "link.tdoc"), std::vector<std::string>{});
        EXPECT_EQ(Leftovers(file.parent_path(), "real.tdoc"), std::vector<std::string>{});

        // Saved again through the link, a change at a time, into the same file.
        auto doc = OpenAlone(link);
        doc->SetProperty(Database::kRootUID, "again", true);
        DocumentFile::Save(*doc, link, FileKind::Document);
        EXPECT_EQ(OpenAlone(ToFile(file))->GetProperty(Database::kRootUID, "again"), juce::var(true));
        EXPECT_TRUE(std::filesystem::is_symlink(folder / c.link));
    }
}

// A save into a folder this program may not write names the folder, whether it writes a new file
// there or its changes into the file; a file it may not write in it is named as the file. The
// file stays as it was, and nothing is left beside it.
TEST(WholeSave, AFolderThatCannotBeWrittenIsNamed)
{
    // Another document saved to the path: written whole, as a new file or over the one there.
    const auto saveAnother = [](const juce::File& file)
    {
        Document doc(L"otra");
        DocumentFile::Save(doc, file, FileKind::Document);
    };
    const auto saveChanges = [](const juce::File& file)
    {
        auto doc = OpenAlone(file);
        doc->SetProperty(Database::kRootUID, "touched", true);
        DocumentFile::Save(*doc, file, FileKind::Document);
    };
    struct FolderCase
    {
        const char* name;
        bool exists;   // the document's file is there before the save
        bool readOnly; // and cannot be written itself
        std::function<void(const juce::File&)> save;
        const char* problem; // after "Cannot save PATH: "; FOLDER stands for the folder
    };
    const FolderCase cases[] = {
        {"a new file", false, false, saveAnother, "the folder FOLDER cannot be written"},
        {"a new file over the one there", true, false, saveAnother, "the folder FOLDER cannot be written"},
        {"a document's changes into its file", true, false, saveChanges,
         "the folder FOLDER cannot be written"},
        {"a file that cannot be written", true, true, saveAnother, "the file cannot be written"},
        {"changes into a file that cannot be written", true, true, saveChanges, "the file cannot be written"},
    };
    for (const FolderCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        TempFolder top;
        const std::filesystem::path folder = top / "solo lectura";
        std::filesystem::create_directories(folder);
        const std::filesystem::path path = folder / "doc.tdoc";
        if (c.exists)
            WriteGeneration1(ToFile(path));
        if (c.readOnly)
            ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
        const ino_t before = InodeOf(path);
        const std::string bytes = c.exists ? ReadWholeFile(path) : std::string();
        ASSERT_EQ(::chmod(folder.c_str(), 0555), 0);
        RunAsAUser(
            [&]
            {
                try
                {
                    c.save(ToFile(path));
                    ADD_FAILURE() << "saved into a folder it may not write";
                }
                catch (const HostError& e)
                {
                    std::string problem = c.problem;
                    if (const auto at = problem.find("FOLDER"); at != std::string::npos)
                        problem.replace(at, 6, folder.string());
                    EXPECT_EQ(std::string(e.what()), "Cannot save " + path.string() + ": " + problem);
                }
            });
        ASSERT_EQ(::chmod(folder.c_str(), 0755), 0);
        EXPECT_EQ(InodeOf(path), before);
        if (c.exists)
            EXPECT_EQ(ReadWholeFile(path), bytes);
        EXPECT_EQ(Leftovers(folder, "doc.tdoc"), std::vector<std::string>{});
    }
}

TEST(WholeSave, AFileThatCannotBeWrittenIsNotReplaced)
{
    TempFolder folder;
    const std::filesystem::path path = folder / "read-only.tdoc";
    WriteGeneration1(ToFile(path));
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    const ino_t before = InodeOf(path);
    RunAsAUser(
        [&]
        {
            Document other(L"other");
            try
            {
                DocumentFile::Save(other, ToFile(path), FileKind::Document);
                ADD_FAILURE() << "replaced a file it may not write";
            }
            catch (const HostError& e)
            {
                EXPECT_EQ(std::string(e.what()),
                          "Cannot save " + path.string() + ": the file cannot be written");
            }
        });
    EXPECT_EQ(InodeOf(path), before);
    EXPECT_EQ(ModeOf(path), 0444u);
    EXPECT_EQ(Leftovers(folder.Path(), "read-only.tdoc"), std::vector<std::string>{});
}
