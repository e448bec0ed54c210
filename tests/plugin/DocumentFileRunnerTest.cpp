// A document's file as users of tarvo-host meet it: two hosts with one document open (the second
// one's save is refused in an alert, whichever way either saves, and the first one's saved work
// stays), a save killed at a chosen instant (the next open finds the last saved document and
// nothing left beside it, and leaves another host's save in progress alone), and a document with
// permissions of its own opened through a symbolic link; a save into a folder the host may not
// write names the folder; Save a Copy writes the copy once, also of large stories; names as long
// as FAT and exFAT take are saved there.
#include "host/kernel/Session.h"
#include "host/model/Links.h"
#include "host/text/TextStories.h"
#include "tests/support/ChildProgram.h"
#include "tests/support/PluginHost.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <regex>

#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace
{
const juce::Identifier bodyId{"body"};

std::size_t Count(const std::string& text, const std::string& part)
{
    std::size_t count = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// A one-page document with two frames on its page, each with a large value of its own (as a long
// story has): deleting one frees more than a tenth of the file, so that save writes it whole.
struct SharedDocument
{
    fs::path file;
    host::UID a = 0, b = 0;
};

SharedDocument MakeDocument(const fs::path& file)
{
    host::Session session;
    host::ScopedExecutionContext context(session);
    host::Document& doc = session.GetApplication().NewDocument(L"Compartida", 1);
    const host::UID spread = doc.GetParent(doc.GetAllPages().front());
    const host::UID layer = doc.GetLayers().front();
    SharedDocument made{file};
    made.a = doc.CreateFrame(spread, layer, {20, 20, 200, 100}, host::FrameContent::Text);
    made.b = doc.CreateFrame(spread, layer, {20, 200, 200, 100}, host::FrameContent::Text);
    doc.SetObjectName(made.a, L"a");
    doc.SetObjectName(made.b, L"b");
    for (const host::UID frame : {made.a, made.b})
        doc.SetProperty(frame, bodyId, juce::MemoryBlock(3 << 20, true));
    session.GetApplication().SaveDocumentAs(doc, juce::File(file.string()));
    session.GetApplication().CloseAll();
    return made;
}

// What the file holds of a frame: its name, or "deleted".
std::wstring Saved(const fs::path& file, host::UID frame)
{
    host::Session session;
    host::ScopedExecutionContext context(session);
    host::Document& doc = session.GetApplication().OpenDocument(juce::File(file.string()), false);
    std::wstring what = doc.Contains(frame) ? doc.GetObjectName(frame) : L"deleted";
    session.GetApplication().CloseAll();
    return what;
}

ino_t InodeOf(const fs::path& path)
{
    struct stat about
    {
    };
    return ::stat(path.c_str(), &about) == 0 ? about.st_ino : 0;
}

// What saves left beside the document in its folder, the temporaries' random part shown as X.
std::vector<std::string> Leftovers(const fs::path& document)
{
    static const std::regex temporary(R"(\.tmp-[0-9a-fA-F]+)");
    const std::string name = document.filename().string();
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(document.parent_path()))
    {
        const std::string file = entry.path().filename().string();
        if (file != name && file.rfind(name, 0) == 0)
            left.push_back(std::regex_replace(file, temporary, ".tmp-X"));
    }
    std::sort(left.begin(), left.end());
    return left;
}

enum class Way
{
    Changes, // a frame renamed: written into the file
    Whole,   // a frame with its large value deleted: the document written whole
};

const char* NameOf(Way way)
{
    return way == Way::Changes ? "its changes" : "the document whole";
}

std::string Edit(host::UID frame, Way way)
{
    return way == Way::Changes ? "name " + std::to_string(frame) + " Renombrado\n"
                               : "delete " + std::to_string(frame) + "\n";
}

std::wstring After(Way way)
{
    return way == Way::Changes ? L"Renombrado" : L"deleted";
}

std::string Quoted(const fs::path& path)
{
    return "\"" + path.string() + "\"";
}

class host_document_file : public testing::Test
{
protected:
    host_document_file()
    {
        for (const HostHome* home : {&first_, &second_})
        {
            home->WriteConfig();
            home->WriteSession();
        }
    }

    // tarvo-host in a home of its own running the script, in the further environment given.
    static std::vector<std::string> Host(const HostHome& home, const std::string& script,
                                         const std::vector<std::string>& environment = {})
    {
        const fs::path file = home / "run.script";
        WriteWholeFile(file, script);
        std::vector<std::string> command{"/usr/bin/env", "HOME=" + home.Path().string(),
                                         "XDG_CONFIG_HOME=" + (home / "config").string()};
        command.insert(command.end(), environment.begin(), environment.end());
        command.insert(command.end(), {HostProgram(), "--headless", "--session", (home / "s.ini").string(),
                                       "--script", file.string()});
        return command;
    }

    // Its save stops at the instant (the save cut of the host file tests) for the test to look.
    static std::vector<std::string> CutAt(const std::string& instant, const fs::path& document)
    {
        return {std::string("LD_PRELOAD=") + TARVO_SAVE_CUT_LIBRARY,
                "TARVO_SAVE_CUT=" + instant + " " + document.filename().string()};
    }

    TempFolder shared_{"tarvo-shared"}; // where the document is
    HostHome first_{"tarvo-first"};
    HostHome second_{"tarvo-second"};
};
} // namespace

// Two hosts open one document; the first one saves (its changes, or the document whole), then the
// second one, which read it before, saves its own edit: refused in an alert, whichever way it would
// save, that names the document's folder as it is ("páginas"). The first one's work stays in the
// file; the second one's goes into a file saved as.
TEST_F(host_document_file, TheSecondHostsSaveIsRefusedWhicheverWayEitherSaves)
{
    fs::create_directories(shared_ / "p\xC3\xA1ginas");
    for (const Way firstWay : {Way::Changes, Way::Whole})
        for (const Way secondWay : {Way::Changes, Way::Whole})
        {
            SCOPED_TRACE(std::string("the first saves ") + NameOf(firstWay) + ", the second would save " +
                         NameOf(secondWay));
            const SharedDocument doc = MakeDocument(shared_ / "p\xC3\xA1ginas" / "Compartida.tdoc");
            const fs::path copy = shared_ / "Copia.tdoc";
            const fs::path go = second_ / "go";
            ChildProgram second(Host(second_, "open " + Quoted(doc.file) + "\nmenus\nwaitfor file " +
                                                  Quoted(go) + " 120\n" + Edit(doc.b, secondWay) +
                                                  "menu File:Save\nchoose " + Quoted(copy) +
                                                  "\nmenu File:Save As...\nquit\n"),
                                second_.Path(), ChildErrors::WithOutput);
            ASSERT_TRUE(second.WaitForOutput("File:Save [enabled]", std::chrono::seconds(120)))
                << second.Out();

            const ino_t read = InodeOf(doc.file);
            const ProgramResult first =
                RunChildProgram(Host(first_, "open " + Quoted(doc.file) + "\n" + Edit(doc.a, firstWay) +
                                                 "menu File:Save\nquit\n"),
                                first_.Path(), ChildErrors::WithOutput);
            ASSERT_EQ(first.status, 0) << first.out;
            EXPECT_EQ(Count(first.out, "alert:"), 0u) << first.out;
            // Written into the file, or a new file renamed over it.
            EXPECT_EQ(InodeOf(doc.file) == read, firstWay == Way::Changes);

            WriteWholeFile(go, "");
            const ProgramResult run = second.Finish(false, std::chrono::seconds(120));
            ASSERT_EQ(run.status, 0) << run.out;
            EXPECT_EQ(Count(run.out, "alert: Tarvo host: Cannot save " + doc.file.string() +
                                         ": the file was changed on disk while its document was open\n"),
                      1u)
                << run.out;
            EXPECT_EQ(Count(run.out, "alert:"), 1u) << run.out;
            EXPECT_EQ(Saved(doc.file, doc.a), After(firstWay));
            EXPECT_EQ(Saved(doc.file, doc.b), L"b");
            EXPECT_EQ(Saved(copy, doc.a), L"a");
            EXPECT_EQ(Saved(copy, doc.b), After(secondWay));
            EXPECT_EQ(Leftovers(doc.file), std::vector<std::string>{});
            fs::remove(doc.file);
            fs::remove(copy);
            fs::remove(go);
        }
}

// A host's save killed at a chosen instant: the next host that opens the document finds it as it
// was last saved, and nothing of the cut save beside it.
TEST_F(host_document_file, ASaveKilledAtAChosenInstantLeavesNothingTheNextOpenKeeps)
{
    struct Cut
    {
        const char* instant;
        Way way;
        std::vector<std::string> left;
    };
    const Cut cuts[] = {
        {"temporary-written", Way::Whole, {"Compartida.tdoc.tmp-X", "Compartida.tdoc.tmp-X-journal"}},
        {"temporary-closed", Way::Whole, {"Compartida.tdoc.tmp-X"}},
        {"journal-header", Way::Changes, {"Compartida.tdoc-journal"}},
        {"document-written", Way::Changes, {"Compartida.tdoc-journal"}},
    };
    for (const Cut& cut : cuts)
    {
        SCOPED_TRACE(cut.instant);
        const SharedDocument doc = MakeDocument(shared_ / "Compartida.tdoc");
        ChildProgram saving(
            Host(first_, "open " + Quoted(doc.file) + "\n" + Edit(doc.a, cut.way) + "menu File:Save\nquit\n",
                 CutAt(cut.instant, doc.file)),
            first_.Path(), ChildErrors::WithOutput);
        ASSERT_TRUE(saving.WaitForOutput(std::string("cut: ") + cut.instant, std::chrono::seconds(120)))
            << saving.Out();
        ASSERT_TRUE(saving.WaitUntilStopped(std::chrono::seconds(120))) << saving.Out();
        ASSERT_EQ(Leftovers(doc.file), cut.left);
        saving.Stop(SIGKILL);

        const ProgramResult next =
            RunChildProgram(Host(second_, "open " + Quoted(doc.file) + "\nmenus\nquit\n"), second_.Path(),
                            ChildErrors::WithOutput);
        ASSERT_EQ(next.status, 0) << next.out;
        EXPECT_EQ(Count(next.out, "alert:"), 0u) << next.out;
        EXPECT_EQ(Count(next.out, "File:Save [enabled]"), 1u) << next.out;
        EXPECT_EQ(Leftovers(doc.file), std::vector<std::string>{});
        EXPECT_EQ(Saved(doc.file, doc.a), L"a");
        EXPECT_EQ(Saved(doc.file, doc.b), L"b");
        fs::remove(doc.file);
    }
}

// A host opening the document while another one's save is in progress leaves that save's files
// alone; the save, let go on, ends as it would have.
TEST_F(host_document_file, AnOpenLeavesAnotherHostsSaveInProgressAlone)
{
    const SharedDocument doc = MakeDocument(shared_ / "Compartida.tdoc");
    ChildProgram saving(
        Host(first_, "open " + Quoted(doc.file) + "\n" + Edit(doc.a, Way::Whole) + "menu File:Save\nquit\n",
             CutAt("temporary-written", doc.file)),
        first_.Path(), ChildErrors::WithOutput);
    ASSERT_TRUE(saving.WaitForOutput("cut: temporary-written", std::chrono::seconds(120))) << saving.Out();
    // Said, not yet done: a SIGCONT that came before the stop itself would leave it stopped.
    ASSERT_TRUE(saving.WaitUntilStopped(std::chrono::seconds(120))) << saving.Out();
    const std::vector<std::string> inProgress = Leftovers(doc.file);
    ASSERT_FALSE(inProgress.empty());

    const ProgramResult meanwhile =
        RunChildProgram(Host(second_, "open " + Quoted(doc.file) + "\nmenus\nquit\n"), second_.Path(),
                        ChildErrors::WithOutput);
    ASSERT_EQ(meanwhile.status, 0) << meanwhile.out;
    EXPECT_EQ(Count(meanwhile.out, "File:Save [enabled]"), 1u) << meanwhile.out;
    EXPECT_EQ(Leftovers(doc.file), inProgress);

    saving.Signal(SIGCONT);
    const ProgramResult saved = saving.Finish(false, std::chrono::seconds(120));
    ASSERT_EQ(saved.status, 0) << saved.out;
    EXPECT_EQ(Count(saved.out, "alert:"), 0u) << saved.out;
    EXPECT_EQ(Leftovers(doc.file), std::vector<std::string>{});
    EXPECT_EQ(Saved(doc.file, doc.a), L"deleted");
    EXPECT_EQ(Saved(doc.file, doc.b), L"b");
}

// A document of the group's, opened through a symbolic link and saved whole: the link stays a
// link to it, and it keeps its permissions.
TEST_F(host_document_file, ADocumentOpenedThroughALinkIsSavedIntoItsTargetWithItsPermissions)
{
    fs::create_directories(shared_ / "archivo");
    const SharedDocument doc = MakeDocument(shared_ / "archivo" / "Compartida.tdoc");
    ASSERT_EQ(::chmod(doc.file.c_str(), 0660), 0);
    const fs::path link = shared_ / "Enlace.tdoc";
    fs::create_symlink("archivo/Compartida.tdoc", link);
    const ino_t read = InodeOf(doc.file);

    const ProgramResult run = RunChildProgram(
        Host(first_, "open " + Quoted(link) + "\n" + Edit(doc.a, Way::Whole) + "menu File:Save\n" +
                         Edit(doc.b, Way::Changes) + "menu File:Save\nquit\n"),
        first_.Path(), ChildErrors::WithOutput);
    ASSERT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(Count(run.out, "alert:"), 0u) << run.out;
    ASSERT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(fs::read_symlink(link), "archivo/Compartida.tdoc");
    EXPECT_NE(InodeOf(doc.file), read) << "not written whole";
    struct stat about
    {
    };
    ASSERT_EQ(::stat(doc.file.c_str(), &about), 0);
    EXPECT_EQ(about.st_mode & 07777, 0660u);
    EXPECT_EQ(Saved(doc.file, doc.a), L"deleted");
    EXPECT_EQ(Saved(doc.file, doc.b), L"Renombrado");
    EXPECT_EQ(Leftovers(doc.file), std::vector<std::string>{});
    EXPECT_EQ(Leftovers(link), std::vector<std::string>{});
}

// A document in a folder the host may not write: each save from the File menu (its changes, the
// document whole, a new document saved as there) is refused in an alert that names the folder, and
// the file stays as it was.
TEST_F(host_document_file, ASaveIntoAFolderThatCannotBeWrittenNamesTheFolder)
{
    const fs::path folder = shared_ / "solo lectura";
    fs::create_directories(folder);
    const SharedDocument doc = MakeDocument(folder / "Compartida.tdoc");
    const ino_t read = InodeOf(doc.file);
    ASSERT_EQ(::chmod(folder.c_str(), 0555), 0);
    std::vector<std::string> command =
        Host(first_, "open " + Quoted(doc.file) + "\n" + Edit(doc.a, Way::Changes) + "menu File:Save\n" +
                         Edit(doc.b, Way::Whole) + "menu File:Save\nnew Nueva\nchoose " +
                         Quoted(folder / "Nueva.tdoc") + "\nmenu File:Save As...\nquit\n");
    // Root writes any folder: the host runs without that power, as a user's program does.
    if (::geteuid() == 0)
        command.insert(command.begin(), {"setpriv", "--bounding-set=-dac_override,-dac_read_search", "--"});
    const ProgramResult run = RunChildProgram(command, first_.Path(), ChildErrors::WithOutput);
    ASSERT_EQ(::chmod(folder.c_str(), 0755), 0);
    ASSERT_EQ(run.status, 0) << run.out;

    const std::string refused = ": the folder " + folder.string() + " cannot be written\n";
    EXPECT_EQ(Count(run.out, "alert: Tarvo host: Cannot save " + doc.file.string() + refused), 2u) << run.out;
    EXPECT_EQ(Count(run.out, "alert: Tarvo host: Cannot save " + (folder / "Nueva.tdoc").string() + refused),
              1u)
        << run.out;
    EXPECT_EQ(Count(run.out, "alert:"), 3u) << run.out;
    EXPECT_EQ(InodeOf(doc.file), read);
    EXPECT_EQ(Saved(doc.file, doc.a), L"a");
    EXPECT_EQ(Saved(doc.file, doc.b), L"b");
    EXPECT_FALSE(fs::exists(folder / "Nueva.tdoc"));
    EXPECT_EQ(Leftovers(doc.file), std::vector<std::string>{});
}

namespace
{
constexpr uint32_t kImageKey = 0x1A6E;

// A text of megabytes, as a long story has.
std::string LongText(char first)
{
    std::string text(4 << 20, ' ');
    for (std::size_t i = 0; i < text.size(); ++i)
        if (i % 7 != 6)
            text[i] = static_cast<char>(first + i % 23);
    return text;
}

const char kStoryStarts[] = {'a', 'b', 'c'};

// A document of megabytes the user copies in tarvo-host, with what the copy must hold.
struct LargeDocument
{
    const char* name;
    // Makes it in the new document, with text files in the folder to place.
    void (*make)(host::Document& doc, const fs::path& folder);
    const char* edit; // the user's edit before Save a Copy, script lines
    // What is wrong with the copy; empty when it holds the document.
    std::string (*problem)(host::Document& copy);
};

const LargeDocument kLargeDocuments[] = {
    // An image's bytes, which the plug-in leaves alone as the copy opens.
    {"an image's bytes",
     [](host::Document& doc, const fs::path&)
     { doc.SetBlackBoxData(host::Database::kRootUID, kImageKey, juce::MemoryBlock(6 << 20, true)); },
     "",
     [](host::Document& copy)
     {
         return copy.GetBlackBoxData(host::Database::kRootUID, kImageKey) == juce::MemoryBlock(6 << 20, true)
                    ? std::string()
                    : std::string("the image is not in the copy");
     }},
    // Frames with text files of megabytes placed in them, and one frame added: the plug-in sets
    // each story's content lock in the copy before it is saved, a small change to a large object.
    {"stories of megabytes placed, a frame added",
     [](host::Document& doc, const fs::path& folder)
     {
         const host::UID spread = doc.GetParent(doc.GetAllPages().front());
         for (std::size_t i = 0; i < std::size(kStoryStarts); ++i)
         {
             const host::UID frame = doc.CreateFrame(spread, doc.GetLayers().front(),
                                                     {20, 20 + 120.0 * static_cast<double>(i), 200, 100},
                                                     host::FrameContent::Text);
             const fs::path text = folder / ("story-" + std::to_string(i) + ".txt");
             WriteWholeFile(text, LongText(kStoryStarts[i]));
             host::Links::PlaceFile(doc, frame, juce::File(text.string()));
         }
     },
     "frame text 1 300 20 100 100\n",
     [](host::Document& copy)
     {
         if (copy.GetPageItems(copy.GetParent(copy.GetAllPages().front())).size() != 4)
             return std::string("the copy has not the three frames and the one added");
         std::vector<std::u16string> texts, placed;
         for (const host::UID story : host::TextStories::GetStories(copy))
             texts.push_back(host::TextStories::GetText(copy, story));
         for (const char first : kStoryStarts)
         {
             const std::string text = LongText(first);
             placed.emplace_back(text.begin(), text.end());
         }
         std::sort(texts.begin(), texts.end());
         return texts == placed ? std::string() : std::string("the copy's stories are not those placed");
     }},
};
} // namespace

// Save a Copy of a document of megabytes writes the copy once beside its name, as a user saving
// to a stick with room for one copy needs: what the host writes there, SQLite's journal included,
// comes to no more than a tenth over the copy, which holds the document and the user's edit, also
// where the copy's open changes each of its large stories; nothing else is left beside it.
TEST_F(host_document_file, ASaveACopyWritesTheCopyOnce)
{
    for (const LargeDocument& large : kLargeDocuments)
    {
        SCOPED_TRACE(large.name);
        TempFolder folder{"tarvo-copy"};
        const fs::path file = folder / "Compartida.tdoc", copy = folder / "Copia.tdoc";
        {
            host::Session session;
            host::ScopedExecutionContext context(session);
            host::Document& doc = session.GetApplication().NewDocument(L"Compartida", 1);
            large.make(doc, folder.Path());
            session.GetApplication().SaveDocumentAs(doc, juce::File(file.string()));
            session.GetApplication().CloseAll();
        }
        const ProgramResult run = RunChildProgram(
            Host(first_,
                 "open " + Quoted(file) + "\n" + large.edit + "choose " + Quoted(copy) +
                     "\nmenu File:Save a Copy...\nquit\n",
                 {std::string("LD_PRELOAD=") + TARVO_CUT_AT_LIBRARY, "TARVO_COUNT_WRITES=Copia.tdoc"}),
            first_.Path(), ChildErrors::WithOutput);
        ASSERT_EQ(run.status, 0) << run.out;
        EXPECT_EQ(Count(run.out, "alert:"), 0u) << run.out;
        const std::size_t at = run.out.find("written: ");
        ASSERT_NE(at, std::string::npos) << run.out;
        const std::uintmax_t written = std::stoull(run.out.substr(at + std::string("written: ").size()));
        const std::uintmax_t size = fs::file_size(copy);
        EXPECT_LE(written, size + size / 10) << "the copy of " << size << " bytes, " << written << " written";
        {
            host::Session session;
            host::ScopedExecutionContext context(session);
            host::Document& doc = session.GetApplication().OpenDocument(juce::File(copy.string()), false);
            EXPECT_EQ(large.problem(doc), "");
            session.GetApplication().CloseAll();
        }
        EXPECT_EQ(Leftovers(copy), std::vector<std::string>{});
    }
}

// Names as long as FAT and exFAT take (255 bytes; Linux reports 1530 for them): a document of
// such a name has its changes saved (no room beside it for SQLite's journal), and is saved as and
// copied to such names, with no alert and nothing left beside them.
TEST_F(host_document_file, NamesAsLongAsFatAndExfatTakeAreSavedSavedAsAndCopied)
{
    const SharedDocument doc = MakeDocument(shared_ / (std::string(250, 'c') + ".tdoc"));
    const fs::path savedAs = shared_ / (std::string(250, 'n') + ".tdoc"),
                   copy = shared_ / (std::string(250, 'k') + ".tdoc");
    const ProgramResult run = RunChildProgram(
        Host(first_,
             "open " + Quoted(doc.file) + "\n" + Edit(doc.a, Way::Changes) + "menu File:Save\nchoose " +
                 Quoted(savedAs) + "\nmenu File:Save As...\n" + Edit(doc.b, Way::Changes) +
                 "menu File:Save\nchoose " + Quoted(copy) + "\nmenu File:Save a Copy...\nquit\n",
             {std::string("LD_PRELOAD=") + TARVO_CUT_AT_LIBRARY, "TARVO_NAME_MAX=1530"}),
        first_.Path(), ChildErrors::WithOutput);
    ASSERT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(Count(run.out, "alert:"), 0u) << run.out;
    EXPECT_EQ(Saved(doc.file, doc.a), L"Renombrado");
    EXPECT_EQ(Saved(doc.file, doc.b), L"b");
    for (const fs::path& file : {savedAs, copy})
    {
        EXPECT_EQ(Saved(file, doc.a), L"Renombrado");
        EXPECT_EQ(Saved(file, doc.b), L"Renombrado");
    }
    for (const fs::path& file : {doc.file, savedAs, copy})
        EXPECT_EQ(Leftovers(file), std::vector<std::string>{});
}
