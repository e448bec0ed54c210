// Annotations and the local login in tarvo-host as a user meets them, in a local session: the
// login dialog driven through its fields, a note and a curve on two spreads kept in the saved
// document and in its side file, read again by a fresh host, a default kept for the next run,
// and a front document that knows the user with another password.
#include "tests/plugin/CompanionRunnerFixture.h"

#include <fstream>
#include <iterator>
#include <regex>

namespace
{
bool Has(const std::string& output, const std::string& text)
{
    return output.find(text) != std::string::npos;
}

// Reads in binary mode so that no byte is translated on the way. A file that can't be opened gives
// an empty string and no error, which is why callers check the size before they look at the
// content.
std::string Bytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Looks for the text as little-endian UTF-16 by putting a zero byte after each character: "ab"
// becomes 61 00 62 00. This holds for ASCII text only.
bool HoldsUtf16(const std::string& bytes, const std::string& ascii)
{
    std::string wide;
    // The braces matter: they build a two-character string from the list, while parentheses would
    // mean c copies of the zero byte.
    for (char c : ascii)
        wide += std::string{c, '\0'};
    return bytes.find(wide) != std::string::npos;
}

// Puts the session file in place before a test starts its first host, so the runs of a test share
// one home folder and a local session. What one run leaves there is what the next one finds.
class AnnotationsWithRunner : public CompanionWithRunner
{
protected:
    void SetUp() override
    {
        CompanionWithRunner::SetUp();
        home_.WriteSession("local");
    }
    // An idle after the dialog closes lets its run end before the next line.
    std::string LogIn(const std::string& name, const std::string& password)
    {
        // A script fragment that ends in a newline, so callers can append their next command
        // directly. It needs a document or command line before it that is itself ended by a
        // newline.
        return "menu Tarvo:Local Login...\nui set userNameEditor " + name + "\nui set passwordEditor " +
               password + "\nui press loginButton\nidle 3\nidle 1\n";
    }
};
} // namespace

// Three host runs over the same files: the first writes them, the second reads them without any
// login, and the third logs in under the same name with another password before opening the
// document.
TEST_F(AnnotationsWithRunner, NotesAndCurvesOfALocalUserStayWithTheDocument)
{
    const std::string page = (home_ / "Page1.tdoc").string();
    const ProgramResult first = RunHostScript("new Page1 3\n" + LogIn("ana", "secreto") +
                                              "annot add note 0 20 30 160 60 Hola mundo\n"
                                              "annot add curve 1 10 10 60 80 120 20\n"
                                              "saveas " +
                                              page +
                                              "\n"
                                              "annot save\n"
                                              "menu Tarvo:Local Logout\n"
                                              "menus\n"
                                              "quit\n");
    ASSERT_EQ(first.status, 0) << first.out << first.err;
    // Both lines are matched as one text, so the two adds must succeed one right after the other
    // with no output between them.
    EXPECT_TRUE(Has(first.out, "annot: added\nannot: added\n")) << first.out;
    EXPECT_TRUE(Has(first.out, "annot: saved " + (home_ / "Page1.mvl").string())) << first.out;
    // The script prints the menus once, after the logout, so this entry can't come from the time
    // before the login.
    EXPECT_TRUE(Has(first.out, "Tarvo:Local Login... [enabled]")) << "logged out:\n" << first.out;

    const std::string side = Bytes(home_ / "Page1.mvl");
    ASSERT_GE(side.size(), 8u);
    // The explicit length is needed because the literal holds zero bytes; without it the string
    // would stop after the first byte.
    EXPECT_EQ(side.substr(0, 8), std::string("\x01\0\0\0\x03\0\0\0", 8));
    EXPECT_TRUE(HoldsUtf16(side, "pbkdf2-sha256$")) << "the shapes carry their author's verifier";
    // The verifier was found in UTF-16 just above, so the plain password is searched for in the
    // same form. Both files are checked, since the shapes are kept in each.
    for (const auto& file : {home_ / "Page1.mvl", home_ / "Page1.tdoc"})
        EXPECT_FALSE(HoldsUtf16(Bytes(file), "secreto")) << file;

    // A fresh host finds both shapes in the document.
    const ProgramResult second = RunHostScript("open " + page + "\nannot dump\nquit\n");
    ASSERT_EQ(second.status, 0) << second.out << second.err;
    // This run never logs in, so the author's name can only come from what the document stores.
    EXPECT_TRUE(Has(second.out, "annot: spread 0 note bounds 20 30 160 60 author 0 \"ana\"")) << second.out;
    EXPECT_TRUE(Has(second.out, "text \"Hola mundo\"")) << second.out;
    // Stops after the word "bounds": the curve was given as points, and its box isn't pinned down
    // here.
    EXPECT_TRUE(Has(second.out, "annot: spread 1 curve bounds ")) << second.out;

    // Another run where "ana" chose another password: the document logs her out.
    const ProgramResult third =
        RunHostScript("new Other\n" + LogIn("ana", "nuevo") + "open " + page + "\nmenus\nquit\n");
    ASSERT_EQ(third.status, 0) << third.out << third.err;
    EXPECT_TRUE(Has(third.out,
                    "alert: Indications Layer: Morvel will do logout because this document uses your "
                    "user name but different password."))
        << third.out;
    // Taken with the alert above, the login item being offered again shows that the open ended the
    // session.
    EXPECT_TRUE(Has(third.out, "Tarvo:Local Login... [enabled]")) << third.out;
}

// Picking an annotation tool while no local user is logged in asks for the login at the host's
// next idle call, after the command: the script waits for that dialog and answers it. Logged in,
// the tool stays; leaving the dialog gives the text tool, once the dialog has closed.
TEST_F(AnnotationsWithRunner, AnAnnotationToolAsksForTheLoginThatTheScriptWaitsFor)
{
    struct Case
    {
        // Script lines that answer the dialog, each ended by a newline because more commands are
        // appended to them.
        const char* answer;
        // The label of the tool button expected to be on afterwards. It is pasted into a regular
        // expression unescaped, so it must hold no special characters.
        const char* activeTool;
        const char* loginItem;
    };
    const Case cases[] = {
        {"ui set userNameEditor ana\nui set passwordEditor secreto\nui press loginButton\n", "AnnotText",
         "Tarvo:Local Logout [enabled]"},
        {"ui press exitButton\n", "Text", "Tarvo:Local Login... [enabled]"},
    };
    for (const Case& c : cases)
    {
        // Names the failing case by its answer, as both cases share the same checks.
        SCOPED_TRACE(c.answer);
        const ProgramResult run =
            RunHostScript("new Notas 1\ntool annottext\nwaitfor dialog 30\nui dump dialog\n" +
                          std::string(c.answer) + "ui dump window\nmenus\nquit\n");
        ASSERT_EQ(run.status, 0) << run.out << run.err;
        EXPECT_TRUE(Has(run.out, "[dialog]\n")) << run.out;
        EXPECT_TRUE(Has(run.out, "loginButton juce::TextButton")) << run.out;
        // The button's identifier and bounds are left open, and only the label and state are
        // fixed. For the second case the pattern ends in: enabled "Text" on.
        EXPECT_TRUE(std::regex_search(
            run.out, std::regex(std::string(R"(tool\.\S+ juce::TextButton [-\d,]+ enabled ")") +
                                c.activeTool + "\" on")))
            << run.out;
        EXPECT_TRUE(Has(run.out, c.loginItem)) << run.out;
    }
}

// The first login sets the password for "ana" in this run, and the logout makes the login item
// available again. The dialog must stay open after each refusal, because the script goes on using
// its fields without reopening it.
TEST_F(AnnotationsWithRunner, TheLoginDialogRefusesAnotherPasswordAndAnEmptyName)
{
    const ProgramResult run = RunHostScript("new Other\n" + LogIn("ana", "secreto") +
                                            "menu Tarvo:Local Logout\n"
                                            "menu Tarvo:Local Login...\n"
                                            "ui set userNameEditor ana\n"
                                            "ui set passwordEditor otra\n"
                                            "ui press loginButton\n"
                                            "ui set userNameEditor\n"
                                            "ui press loginButton\n"
                                            "ui press exitButton\n"
                                            "idle 3\nidle 1\n"
                                            "menus\n"
                                            "quit\n");
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    // The positions are kept, not just the presence, so that the order of the two refusals can be
    // checked: first the wrong password, then the name field set to nothing.
    const auto invalid = run.out.find("Invalid password.");
    const auto empty = run.out.find("The user name can't empty.");
    ASSERT_NE(invalid, std::string::npos) << run.out;
    ASSERT_NE(empty, std::string::npos) << run.out;
    EXPECT_LT(invalid, empty);
    // Still logged out: the login is offered again.
    EXPECT_TRUE(Has(run.out.substr(empty), "Tarvo:Local Login... [enabled]")) << run.out;
}

// Both shapes are on spread 0 here, so one snapshot can show them together. The second run doesn't
// log in, so drawing is shown to depend on the display setting and not on a user.
TEST_F(AnnotationsWithRunner, AFreshHostDrawsTheSavedNoteAndCurveOnlyWithTheDisplayOn)
{
    const std::string page = (home_ / "Shown.tdoc").string();
    const ProgramResult first = RunHostScript("new Page1 3\n" + LogIn("ana", "secreto") +
                                              "annot add note 0 40 60 200 80 Hola mundo\n"
                                              "annot add curve 0 60 200 160 320 300 220\n"
                                              "saveas " +
                                              page +
                                              "\n"
                                              "annot save\n"
                                              "quit\n");
    ASSERT_EQ(first.status, 0) << first.out << first.err;

    const auto off = home_ / "off.png", on = home_ / "on.png";
    // Both snapshots come from one run with only the menu command between them, so a pixel that
    // differs can be put down to the annotations.
    const ProgramResult second = RunHostScript("open " + page +
                                               "\n"
                                               "snapshot " +
                                               off.string() +
                                               "\n"
                                               "menu Tarvo:View:Annotations\n"
                                               "snapshot " +
                                               on.string() +
                                               "\n"
                                               "annot dump\n"
                                               "quit\n");
    ASSERT_EQ(second.status, 0) << second.out << second.err;
    EXPECT_TRUE(Has(second.out, "annot: spread 0 note bounds 40 60 200 80")) << second.out;
    EXPECT_TRUE(Has(second.out, "annot: spread 0 curve bounds ")) << second.out;
    const juce::Image hidden = juce::ImageFileFormat::loadFrom(juce::File(off.string()));
    const juce::Image shown = juce::ImageFileFormat::loadFrom(juce::File(on.string()));
    ASSERT_TRUE(hidden.isValid() && shown.isValid()) << second.out;
    // The pixel loop uses the size of one image to read both, so they have to match before it
    // starts.
    ASSERT_EQ(hidden.getBounds(), shown.getBounds());
    int changed = 0;
    for (int y = 0; y < shown.getHeight(); ++y)
        for (int x = 0; x < shown.getWidth(); ++x)
            changed += shown.getPixelAt(x, y) != hidden.getPixelAt(x, y) ? 1 : 0;
    // The note's box, its text and the curve appear; with the display off none of it is drawn.
    EXPECT_GT(changed, 300);
}

// The two runs share nothing but the home folder, so the 3 read back in the second has to come
// from what the first one stored there.
TEST_F(AnnotationsWithRunner, ADefaultSavedInThePaletteHoldsInTheNextRun)
{
    const ProgramResult first =
        RunHostScript("new D 1\npalette show Annotations\nui set lineWidth 3\nidle 1\nquit\n");
    ASSERT_EQ(first.status, 0) << first.out << first.err;
    const ProgramResult second =
        RunHostScript("new D 1\npalette show Annotations\nui dump Annotations\nquit\n");
    ASSERT_EQ(second.status, 0) << second.out << second.err;
    // The slider's bounds are part of the expected text, so moving it within the palette breaks
    // this check even when the value is kept.
    EXPECT_TRUE(Has(second.out, "lineWidth juce::Slider 10,280,100,20 enabled 3\n")) << second.out;
}

// File > Save a Copy of a document with a note not yet saved: the copy holds the note as the user
// sees it; the document's own file does not, and the note stays a change the document still has
// to save.
TEST_F(AnnotationsWithRunner, ASavedCopyHoldsTheNotesNotYetSavedAndTheOriginalStaysAsSaved)
{
    const std::string page = (home_ / "Original.tdoc").string();
    const std::string copy = (home_ / "Copy.tdoc").string();
    // The order carries the test: the document is saved while still empty, the note is added after
    // that, and only then is the copy made. An "annot save" or a second save here would put the
    // note where the last check wants none.
    const ProgramResult first =
        RunHostScript("new Original 2\n" + LogIn("ana", "secreto") + "saveas " + page +
                      "\n"
                      "annot add note 1 20 30 160 60 Sin guardar\n"
                      "savecopy " +
                      copy +
                      "\n"
                      "annot dump\n"
                      "quit\n");
    ASSERT_EQ(first.status, 0) << first.out << first.err;
    // The dump runs after the copy was written, so it shows that copying didn't take the note out
    // of the open document.
    EXPECT_TRUE(Has(first.out, "annot: spread 1 note bounds 20 30 160 60")) << first.out;

    const ProgramResult copied = RunHostScript("open " + copy + "\nannot dump\nquit\n");
    ASSERT_EQ(copied.status, 0) << copied.out << copied.err;
    EXPECT_TRUE(Has(copied.out, "annot: spread 1 note bounds 20 30 160 60 author 0 \"ana\"")) << copied.out;
    EXPECT_TRUE(Has(copied.out, "text \"Sin guardar\"")) << copied.out;

    const ProgramResult original = RunHostScript("open " + page + "\nannot dump\nquit\n");
    ASSERT_EQ(original.status, 0) << original.out << original.err;
    // Proves that the dump ran to its end, so the absence checked next means an empty document and
    // not a command that failed.
    EXPECT_TRUE(Has(original.out, "annot: end")) << original.out;
    EXPECT_FALSE(Has(original.out, "annot: spread")) << original.out;
}

// A side file cut short is refused whole: "not loaded", and every spread keeps what it showed.
TEST_F(AnnotationsWithRunner, ACutShortSideFileIsNotLoadedAndChangesNothing)
{
    const std::string page = (home_ / "Cut.tdoc").string();
    // A note on each of two spreads, so that a load which applied the first spread and then failed
    // on the second would show up as a change.
    const ProgramResult first = RunHostScript("new Cut 2\n" + LogIn("ana", "secreto") +
                                              "annot add note 0 20 30 160 60 Primera\n"
                                              "annot add note 1 40 50 120 40 Segunda\n"
                                              "saveas " +
                                              page +
                                              "\n"
                                              "annot save\n"
                                              "quit\n");
    ASSERT_EQ(first.status, 0) << first.out << first.err;
    const std::filesystem::path side = home_ / "Cut.mvl";
    const std::string bytes = Bytes(side);
    // Makes sure that more than 30 bytes remain after the cut, so the load meets a file that
    // begins normally and ends too early, not an almost empty one.
    ASSERT_GT(bytes.size(), 40u);
    WriteWholeFile(side, bytes.substr(0, bytes.size() - 10));

    // The first dump shows what the document itself holds and is the baseline for the second,
    // taken after the failed load.
    const ProgramResult second =
        RunHostScript("open " + page + "\nannot dump\nannot load\nannot dump\nquit\n");
    ASSERT_EQ(second.status, 0) << second.out << second.err;
    EXPECT_TRUE(Has(second.out, "annot: not loaded\n")) << second.out;
    const std::size_t split = second.out.find("annot: not loaded\n");
    // Keeps only the lines that describe shapes, so other output around the dumps can't upset the
    // comparison. Each match is copied up to its line end, and the search resumes one character
    // further on to find the next.
    const auto shapes = [](const std::string& dump)
    {
        std::string lines;
        for (std::size_t at = dump.find("annot: spread"); at != std::string::npos;
             at = dump.find("annot: spread", at + 1))
            lines += dump.substr(at, dump.find('\n', at) - at) + "\n";
        return lines;
    };
    const std::string before = shapes(second.out.substr(0, split));
    // Without these two checks the comparison below would also pass if both dumps were empty.
    EXPECT_TRUE(Has(before, "text \"Primera\"")) << second.out;
    EXPECT_TRUE(Has(before, "text \"Segunda\"")) << second.out;
    EXPECT_EQ(shapes(second.out.substr(split)), before) << second.out;
}
