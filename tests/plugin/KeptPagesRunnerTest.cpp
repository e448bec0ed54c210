// A server page opened in tarvo-host from elsewhere is kept in the user's pages folder, and its
// later saves go there; a file the folder already holds under that name (an earlier copy with the
// work saved into it, a checked-out page) is never replaced: the page goes beside it under a free
// name, and the plug-in's log says where.
#include "tests/plugin/CompanionRunnerFixture.h"

#include "host/text/TextStories.h"

#include <algorithm>

namespace fs = std::filesystem;

namespace
{
constexpr int32_t kPageDoc = 77;

fs::path Pages(const HostHome& home)
{
    return home / "Tarvo-LOCAL" / "ana" / "Paginas" / std::to_string(kPageDoc);
}

// A copy of the server's page with one text frame saying `text`.
void WritePage(host::Application& app, const fs::path& file, const std::u16string& text)
{
    host::Document& doc = app.NewDocument(L"Pagina", 1);
    KivraDocument handle(&doc, host::Database::kRootUID);
    handle.SetDocId(kPageDoc);
    handle.SetDocKind(kKivraDocLayout);
    handle.SaveRecord();
    host::TextStories::CreateTextFrame(doc, doc.GetSpreads().front(), doc.GetLayers().front(),
                                       {40, 40, 300, 40}, text);
    fs::create_directories(file.parent_path());
    app.SaveDocumentAs(doc, juce::File(file.string()));
    app.CloseAll();
}

// A page file's frames by their text, in their order ("" for a frame without text).
std::vector<std::u16string> Frames(host::Application& app, const fs::path& file)
{
    host::Document& doc = app.OpenDocument(juce::File(file.string()), false);
    std::vector<std::u16string> frames;
    for (const host::UID frame : doc.GetPageItems(doc.GetSpreads().front()))
    {
        const host::UID story = host::TextStories::GetStory(doc, frame);
        frames.push_back(story == host::kInvalidUID ? u"" : host::TextStories::GetText(doc, story));
    }
    app.CloseDocument(doc);
    return frames;
}

std::vector<std::string> Names(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}
} // namespace

TEST_F(CompanionWithRunner, ASecondServerPageOfTheSameNameIsKeptBesideTheFirstAndItsSavedWork)
{
    host::Application& app = session_->GetApplication();
    WritePage(app, home_ / "a" / "x.indd", u"copia a");
    WritePage(app, home_ / "b" / "x.indd", u"copia b");
    const fs::path first = Pages(home_) / "x.indd";
    const fs::path second = Pages(home_) / "x-1.indd";

    const ProgramResult end = RunHostScript(
        "open " + (home_ / "a" / "x.indd").string() + "\nwaitfor document 5\nwaitfor file " + first.string() +
        " 10\n"
        // The user's work, saved where the page is kept.
        "frame text 1 40 200 300 40\nsave\nclose\nopen " +
        (home_ / "b" / "x.indd").string() + "\nwaitfor document 5\nwaitfor file " + second.string() +
        " 10\nidle 2\nquit\n");
    ASSERT_EQ(end.status, 0) << end.out << end.err;

    // The first copy with the frame the user added and saved; the second beside it.
    EXPECT_EQ(Frames(app, first), (std::vector<std::u16string>{u"copia a", u""}));
    EXPECT_EQ(Frames(app, second), (std::vector<std::u16string>{u"copia b"}));
    EXPECT_EQ(Names(Pages(home_)), (std::vector<std::string>{"x-1.indd", "x.indd"}));
    const std::string log = ReadFilesIn(home_ / "tarvologs");
    EXPECT_NE(log.find("The document is kept in the repository as " + second.string() + ": " +
                       first.string() + " holds another file"),
              std::string::npos)
        << log;
}

TEST_F(CompanionWithRunner, ACheckedOutPageIsKeptInItsOwnFileAndAnOlderCopyGoesBesideIt)
{
    host::Application& app = session_->GetApplication();
    const fs::path checkedOut = Pages(home_) / "p.indd";
    WritePage(app, checkedOut, u"trabajo guardado");
    WritePage(app, home_ / "antigua" / "p.tdoc", u"copia antigua");

    const ProgramResult end =
        RunHostScript("open " + checkedOut.string() + "\nwaitfor document 5\nidle 2\nclose\nopen " +
                      (home_ / "antigua" / "p.tdoc").string() + "\nwaitfor document 5\nwaitfor file " +
                      (Pages(home_) / "p-1.indd").string() + " 10\nidle 2\nquit\n");
    ASSERT_EQ(end.status, 0) << end.out << end.err;

    // Opened itself, the checked-out page was kept where it is; the older copy went beside it.
    const std::string log = ReadFilesIn(home_ / "tarvologs");
    EXPECT_NE(log.find("The document is kept in the repository as " + checkedOut.string() + "\n"),
              std::string::npos)
        << log;
    EXPECT_EQ(Frames(app, checkedOut), (std::vector<std::u16string>{u"trabajo guardado"}));
    EXPECT_EQ(Frames(app, Pages(home_) / "p-1.indd"), (std::vector<std::u16string>{u"copia antigua"}));
    EXPECT_EQ(Names(Pages(home_)), (std::vector<std::string>{"p-1.indd", "p.indd"}));
}

// The host killed while it keeps a server page (before its save's rename): the next start that
// opens the page keeps it under its own name again, not beside the empty file the first one left,
// and the kept file opens; nothing of the cut save is left.
TEST_F(CompanionWithRunner, APageWhoseKeepWasKilledIsKeptUnderItsNameByTheNextStart)
{
    host::Application& app = session_->GetApplication();
    WritePage(app, home_ / "a" / "x.indd", u"copia a");
    const fs::path kept = Pages(home_) / "x.indd";
    const std::string open = "open " + (home_ / "a" / "x.indd").string() + "\nwaitfor document 5\n";

    hostPrefix_ = {"env", std::string("LD_PRELOAD=") + TARVO_CUT_AT_LIBRARY,
                   "TARVO_CUT_AT=rename:before:" + kept.string() + "."};
    const ProgramResult killed = RunHostScript(open + "idle 2\nquit\n");
    ASSERT_NE((killed.out + killed.err).find("cut: rename"), std::string::npos) << killed.out << killed.err;
    ASSERT_EQ(killed.status, -1);
    ASSERT_EQ(Names(Pages(home_)).size(), 2u) << "the empty file and the cut save's temporary";
    ASSERT_EQ(fs::file_size(kept), 0u);

    hostPrefix_.clear();
    const ProgramResult end = RunHostScript(open + "idle 2\nquit\n");
    ASSERT_EQ(end.status, 0) << end.out << end.err;
    EXPECT_EQ(Names(Pages(home_)), std::vector<std::string>{"x.indd"});
    EXPECT_EQ(Frames(app, kept), (std::vector<std::u16string>{u"copia a"}));
    const std::string log = ReadFilesIn(home_ / "tarvologs");
    EXPECT_NE(log.find("The document is kept in the repository as " + kept.string() + "\n"),
              std::string::npos)
        << log;
}
