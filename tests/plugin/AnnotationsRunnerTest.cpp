// Annotations and the local login in tarvo-host as a user meets them, in a local session: the
// login dialog driven through its fields, a note and a curve on two spreads kept in the saved
// document and in its side file, read again by a fresh host, a default kept for the next run,
// and a front document that knows the user with another password.
#include "tests/plugin/CompanionRunnerFixture.h"

#include <fstream>
#include <iterator>

namespace
{
bool Has(const std::string& output, const std::string& text)
{
    return output.find(text) != std::string::npos;
}

std::string Bytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool HoldsUtf16(const std::string& bytes, const std::string& ascii)
{
    std::string wide;
    for (char c : ascii)
        wide += std::string{c, '\0'};
    return bytes.find(wide) != std::string::npos;
}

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
        return "menu Tarvo:Local Login...\nui set userNameEditor " + name + "\nui set passwordEditor " +
               password + "\nui press loginButton\nidle 3\nidle 1\n";
    }
};
} // namespace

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
    EXPECT_TRUE(Has(first.out, "annot: added\nannot: added\n")) << first.out;
    EXPECT_TRUE(Has(first.out, "annot: saved " + (home_ / "Page1.mvl").string())) << first.out;
    EXPECT_TRUE(Has(first.out, "Tarvo:Local Login... [enabled]")) << "logged out:\n" << first.out;

    const std::string side = Bytes(home_ / "Page1.mvl");
    ASSERT_GE(side.size(), 8u);
    EXPECT_EQ(side.substr(0, 8), std::string("\x01\0\0\0\x03\0\0\0", 8));
    EXPECT_TRUE(HoldsUtf16(side, "pbkdf2-sha256$")) << "the shapes carry their author's verifier";
    for (const auto& file : {home_ / "Page1.mvl", home_ / "Page1.tdoc"})
        EXPECT_FALSE(HoldsUtf16(Bytes(file), "secreto")) << file;

    // A fresh host finds both shapes in the document.
    const ProgramResult second = RunHostScript("open " + page + "\nannot dump\nquit\n");
    ASSERT_EQ(second.status, 0) << second.out << second.err;
    EXPECT_TRUE(Has(second.out, "annot: spread 0 note bounds 20 30 160 60 author 0 \"ana\"")) << second.out;
    EXPECT_TRUE(Has(second.out, "text \"Hola mundo\"")) << second.out;
    EXPECT_TRUE(Has(second.out, "annot: spread 1 curve bounds ")) << second.out;

    // Another run where "ana" chose another password: the document logs her out.
    const ProgramResult third =
        RunHostScript("new Other\n" + LogIn("ana", "nuevo") + "open " + page + "\nmenus\nquit\n");
    ASSERT_EQ(third.status, 0) << third.out << third.err;
    EXPECT_TRUE(Has(third.out,
                    "alert: Indications Layer: Morvel will do logout because this document uses your "
                    "user name but different password."))
        << third.out;
    EXPECT_TRUE(Has(third.out, "Tarvo:Local Login... [enabled]")) << third.out;
}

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
    const auto invalid = run.out.find("Invalid password.");
    const auto empty = run.out.find("The user name can't empty.");
    ASSERT_NE(invalid, std::string::npos) << run.out;
    ASSERT_NE(empty, std::string::npos) << run.out;
    EXPECT_LT(invalid, empty);
    // Still logged out: the login is offered again.
    EXPECT_TRUE(Has(run.out.substr(empty), "Tarvo:Local Login... [enabled]")) << run.out;
}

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
    ASSERT_EQ(hidden.getBounds(), shown.getBounds());
    int changed = 0;
    for (int y = 0; y < shown.getHeight(); ++y)
        for (int x = 0; x < shown.getWidth(); ++x)
            changed += shown.getPixelAt(x, y) != hidden.getPixelAt(x, y) ? 1 : 0;
    // The note's box, its text and the curve appear; with the display off none of it is drawn.
    EXPECT_GT(changed, 300);
}

TEST_F(AnnotationsWithRunner, ADefaultSavedInThePaletteHoldsInTheNextRun)
{
    const ProgramResult first =
        RunHostScript("new D 1\npalette show Annotations\nui set lineWidth 3\nidle 1\nquit\n");
    ASSERT_EQ(first.status, 0) << first.out << first.err;
    const ProgramResult second =
        RunHostScript("new D 1\npalette show Annotations\nui dump Annotations\nquit\n");
    ASSERT_EQ(second.status, 0) << second.out << second.err;
    EXPECT_TRUE(Has(second.out, "lineWidth juce::Slider 10,280,100,20 enabled 3\n")) << second.out;
}
