/*
 * Checks how the runner reads its command line and its script language, against a live host
 * session. Script text goes through RunnerScript::Parse, RunUntilIdle carries out lines up to the
 * next idle or quit, and the checks then read the session, its documents, the scripted front end
 * or captured standard output. A script object keeps its place between runs, so the order of the
 * RunUntilIdle calls matters, and so does the tick count passed along with them. Malformed lines
 * are expected to fail in Parse, while lines that do not suit the session's state fail when run.
 * The panel colour is also checked without a script, down to its 16-bit channels.
 */
#include "host/kernel/Session.h"
#include "host/model/Links.h"
#include "host/model/MasterItems.h"
#include "host/ui/ScriptedFrontEnd.h"
#include "runner/RunnerOptions.h"
#include "runner/RunnerScript.h"
#include "session/TarvoSession.h"
#include "tests/support/Snapshot.h"
#include "tests/support/TempFolder.h"

#include <juce_graphics/juce_graphics.h>

#include <gtest/gtest.h>

namespace
{
// A host session with a scripted front end and the session substitute, as the runner makes them.
struct ScriptedRunner
{
    // The raw pointer is taken before the move, because afterwards the local unique_ptr is empty.
    // The pointer does not own the front end and is good only as long as the session keeps it.
    static host::ScriptedFrontEnd* Install(host::Session& session)
    {
        auto scripted = std::make_unique<host::ScriptedFrontEnd>();
        host::ScriptedFrontEnd* frontEnd = scripted.get();
        session.GetUserInterface().SetFrontEnd(std::move(scripted));
        return frontEnd;
    }

    // The order of these members matters: the context and Install both need a constructed session,
    // and the front end is in place before tarvo is made. Destruction runs backwards, so the
    // session goes last.
    host::Session session;
    host::ScopedExecutionContext context{session};
    host::ScriptedFrontEnd* ui = Install(session);
    tarvo::session::TarvoSession tarvo{tarvo::session::SessionSettings::Default()};
};
} // namespace

TEST(RunnerOptions, ParsesTheCommandLine)
{
    // Here --headless stands alone, while the other options take the next word as their value. The
    // second argument of Parse is the plug-in path used when --plugin is absent.
    const auto o = RunnerOptions::Parse({"--headless", "--config-home", "/c", "--session", "s.ini",
                                         "--script", "x", "--ticks", "5", "--plugin", "/p/libX.so"},
                                        "/default.so");
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.configHome, std::filesystem::path("/c"));
    EXPECT_EQ(o.session, std::filesystem::path("s.ini"));
    EXPECT_EQ(o.script, std::filesystem::path("x"));
    EXPECT_EQ(o.ticks, 5);
    EXPECT_EQ(o.plugin, "/p/libX.so");
    EXPECT_EQ(RunnerOptions::Parse({}, "/default.so").plugin, "/default.so");

    // Refused in turn: a missing value, a negative count, a number with a trailing letter (3x is
    // not read as 3), another missing value, an unknown option and an empty plug-in path.
    const std::vector<std::vector<std::string>> bad = {{"--ticks"},   {"--ticks", "-1"}, {"--ticks", "3x"},
                                                       {"--session"}, {"--frobnicate"},  {"--plugin", ""}};
    for (const auto& args : bad)
        EXPECT_THROW(RunnerOptions::Parse(args, "/d"), std::invalid_argument) << args.front();
}

TEST(RunnerScript, RunsCommandsUpToEachIdle)
{
    ScriptedRunner runner;
    host::Session& session = runner.session;
    host::ScriptedFrontEnd* ui = runner.ui;
    tarvo::session::TarvoSession& tarvo = runner.tarvo;
    bool ran = false;
    // The id matches the script's action line, and the flag shows that the handler ran, not merely
    // that the line was accepted.
    session.GetActions().Register({0x186201, L"Check In", L"Tarvo:Check In"}, [&] { ran = true; });

    RunnerScript script =
        RunnerScript::Parse("new A 3\n\n# comment\nselect 0x5\naction 0x186201\nanswer 2\n"
                            "choose cancel\nidle 4\nnotice checkin 12\nclose\nquit\nnew B\n",
                            "t");
    RunnerScript::Context c{session, tarvo, ui};
    long ticks = 0;
    // The first run stops at idle 4, which brings ticks from 0 to 4. The blank line and the # line
    // before it do nothing.
    EXPECT_EQ(script.RunUntilIdle(c, ticks), RunnerScript::Outcome::Idle);
    EXPECT_EQ(ticks, 4);
    EXPECT_TRUE(ran);
    EXPECT_EQ(session.GetApplication().GetFrontDocument()->GetAllPages().size(), 3u);
    EXPECT_EQ(session.GetApplication().GetSelection().uids, std::vector<host::UID>{5});
    // The lines answer 2 and choose cancel only queue replies. Nothing has asked a question yet,
    // so both are still pending.
    EXPECT_EQ(ui->CountPendingAnswers(), 2u);
    // The second run resumes at the notice line, closes the document and stops at quit. The line
    // new B stays unrun, which is why no document is open and AtEnd is false.
    EXPECT_EQ(script.RunUntilIdle(c, ticks), RunnerScript::Outcome::Quit);
    EXPECT_TRUE(session.GetApplication().GetDocuments().empty());
    EXPECT_EQ(tarvo.Notices().CountPending(), 1u);
    EXPECT_FALSE(script.AtEnd());

    struct Bad
    {
        const char* text;
        const char* expected;
    };
    // Blank lines count in the reported position: save now follows an empty line, hence t:2. Parse
    // finds these errors before any line has run.
    const Bad bad[] = {{"frobnicate\n", "t:1: unknown command frobnicate"},
                       {"\nsave now\n", "t:2: wrong number of arguments for save"},
                       {"idle 1 2\n", "t:1: wrong number of arguments for idle"}};
    for (const auto& b : bad)
    {
        try
        {
            RunnerScript::Parse(b.text, "t");
            // Without this, a Parse that accepted the text would pass unnoticed, since the
            // comparison sits in the catch block.
            ADD_FAILURE() << b.text;
        }
        catch (const std::runtime_error& e)
        {
            EXPECT_EQ(std::string(e.what()), b.expected);
        }
    }
    // This line is well formed, so Parse accepts it. It fails when run because the script above
    // has closed its document.
    RunnerScript failing = RunnerScript::Parse("select 1\n", "t");
    try
    {
        failing.RunUntilIdle(c, ticks);
        ADD_FAILURE();
    }
    catch (const std::runtime_error& e)
    {
        EXPECT_EQ(std::string(e.what()), "t:1: select: there is no front document to select in");
    }
    // A file name with a NUL is refused whole, never opened shortened (as "doc.tdoc").
    RunnerScript withNul = RunnerScript::Parse(std::string("open doc.tdoc\0.bak\n", 19), "t");
    // The explicit length 19 keeps the NUL inside the text: 5 for open and its blank, 8 for
    // doc.tdoc, 1 for the NUL, 4 for .bak and 1 for the newline. Built from the bare literal, the
    // string would end at doc.tdoc.
    try
    {
        withNul.RunUntilIdle(c, ticks);
        ADD_FAILURE();
    }
    catch (const std::runtime_error& e)
    {
        // The message spells the NUL as a backslash and a 0, so what() is not cut short at that
        // place.
        EXPECT_NE(std::string(e.what()).find("doc.tdoc\\0.bak: its name contains a NUL character"),
                  std::string::npos)
            << e.what();
    }
}

TEST(RunnerScript, ChooseAnswersOneChooserWithEveryPathOrCancelsIt)
{
    ScriptedRunner runner;
    host::Session& session = runner.session;
    host::ScriptedFrontEnd* ui = runner.ui;
    tarvo::session::TarvoSession& tarvo = runner.tarvo;
    RunnerScript script =
        RunnerScript::Parse("choose /tmp/b.indl a.indl /tmp/c.indl\nchoose cancel\nidle 1\n", "t");
    RunnerScript::Context c{session, tarvo, ui};
    long ticks = 0;
    ASSERT_EQ(script.RunUntilIdle(c, ticks), RunnerScript::Outcome::Idle);
    // A choose line queues one answer however many paths it names: three paths and one cancel make
    // 2, not 4.
    ASSERT_EQ(ui->CountPendingAnswers(), 2u);
    const host::FileRequest request{host::FileRequest::Mode::Open, L"Import", {}, L"*.indl"};
    // The paths come back in the order of the script, not sorted, and the relative a.indl is
    // resolved against the working directory.
    EXPECT_EQ(ui->ChooseFilesToOpen(request),
              (std::vector<juce::File>{juce::File("/tmp/b.indl"),
                                       juce::File::getCurrentWorkingDirectory().getChildFile("a.indl"),
                                       juce::File("/tmp/c.indl")}));
    EXPECT_TRUE(ui->ChooseFilesToOpen(request).empty());
    // An empty list alone could also mean that no answer was queued, so the record of the second
    // chooser, index 1, is checked too.
    EXPECT_EQ(ui->GetRecorded("file").at(1).queued, true) << "cancel is an answer, not a missing one";
}

TEST(RunnerScript, AWordInDoubleQuotesKeepsItsBlanks)
{
    ScriptedRunner runner;
    TempFolder folder("runner quoted words");
    // The blank in the file name would split the path into two words if the quotes did not hold it
    // together.
    const std::string file = (folder / "my doc.tdoc").string();
    RunnerScript script =
        RunnerScript::Parse("new A 1\nsaveas \"" + file + "\"\nclose\nopen  \"" + file +
                                "\"  \n"
                                "choose \"/tmp/x y/a \\\"q\\\".indl\" b=\"c\".indl\nidle 1\n",
                            "t");
    RunnerScript::Context c{runner.session, runner.tarvo, runner.ui};
    long ticks = 0;
    ASSERT_EQ(script.RunUntilIdle(c, ticks), RunnerScript::Outcome::Idle);
    // The script closed the document it had made, so a front document can only come from the open
    // line, despite the extra blanks around its quoted path.
    ASSERT_NE(runner.session.GetApplication().GetFrontDocument(), nullptr);
    EXPECT_TRUE(std::filesystem::is_regular_file(file));
    const host::FileRequest request{host::FileRequest::Mode::Open, L"Import", {}, L"*.indl"};
    const auto cwd = juce::File::getCurrentWorkingDirectory();
    // Within a quoted word, a backslash before a quote gives a plain quote. In the second path the
    // quotes start in the middle of a word, so they are ordinary characters and stay.
    EXPECT_EQ(
        runner.ui->ChooseFilesToOpen(request),
        (std::vector<juce::File>{juce::File("/tmp/x y/a \"q\".indl"), cwd.getChildFile("b=\"c\".indl")}));
    // The folder was declared after the runner and is destroyed before it. Closing here means that
    // no document is still open on the file by then.
    runner.session.GetApplication().CloseAll();

    struct Bad
    {
        std::string text;
        std::string expected;
    };
    // A closing quote ends the word, so text that follows it directly is refused instead of being
    // joined on.
    const Bad bad[] = {{"open \"a b.tdoc\n", "t:1: a quoted word is not closed"},
                       {"\nopen \"a b\".tdoc\n", "t:2: a quoted word must end at a blank"}};
    for (const auto& b : bad)
    {
        try
        {
            RunnerScript::Parse(b.text, "t");
            ADD_FAILURE() << b.text;
        }
        catch (const std::runtime_error& e)
        {
            EXPECT_EQ(std::string(e.what()), b.expected);
        }
    }
}

TEST(RunnerInterfaceColour, OptionAndScriptSetTheSessionsPanelColour)
{
    EXPECT_EQ(RunnerOptions::Parse({"--ui-colour", "0x42C2C2"}, "/d").uiColour, 0x42C2C2u);
    EXPECT_EQ(RunnerOptions::Parse({}, "/d").uiColour, std::nullopt);
    // Refused in turn: no 0x prefix, no digits after it, seven digits, letters that are not
    // hexadecimal, and a sign.
    for (const char* bad : {"424242", "0x", "0x1234567", "0xGG0000", "-0x1"})
        EXPECT_THROW(RunnerOptions::Parse({"--ui-colour", bad}, "/d"), std::invalid_argument) << bad;

    host::Session session;
    host::ScopedExecutionContext context(session);
    tarvo::session::TarvoSession tarvo(tarvo::session::SessionSettings::Default());
    // A null front end is enough here, as the script has no line that queues an answer for the
    // user interface.
    RunnerScript::Context c{session, tarvo, nullptr};
    // Parse accepts uicolour red because the number of arguments is right. The value is judged
    // when the line runs, so the second run throws.
    RunnerScript script = RunnerScript::Parse("uicolour 0xf0f0f0\nidle\nuicolour red\n", "t");
    long ticks = 0;
    EXPECT_EQ(script.RunUntilIdle(c, ticks), RunnerScript::Outcome::Idle);
    EXPECT_EQ(session.GetInterfaceColours().GetPanelColour(), 0xF0F0F0u);
    EXPECT_THROW(script.RunUntilIdle(c, ticks), std::runtime_error);
    // The failed line leaves the colour of the earlier one in place.
    EXPECT_EQ(session.GetInterfaceColours().GetPanelColour(), 0xF0F0F0u);
}

TEST(InterfaceColours, PanelColourComesInSixteenBitChannelsAndDefaultsToTheBrightnessGrey)
{
    host::Session session;
    auto* colours = session.Query<host::IInterfaceColors>(host::kInterfaceColorsIID);
    ASSERT_NE(colours, nullptr);
    host::RGBColor rgb;
    ASSERT_TRUE(colours->GetRealUIColor(host::IInterfaceColors::kPanelColour, rgb));
    EXPECT_EQ(rgb.red, 0x8080); // brightness 0.5
    EXPECT_EQ(rgb.green, 0x8080);
    // The same interface pointer now reports black, so the grey is derived from the current
    // brightness and not fixed when the interface is queried.
    session.GetSettings().SetUIBrightness(0.0);
    ASSERT_TRUE(colours->GetRealUIColor(3, rgb));
    EXPECT_EQ(rgb.blue, 0);

    // An explicit colour takes precedence over the grey: brightness is still 0, yet the channels
    // below are not.
    session.GetInterfaceColours().SetPanelColour(0xD55554);
    ASSERT_TRUE(colours->GetRealUIColor(3, rgb));
    // The value splits into the bytes 0xD5, 0x55 and 0x54, and each is widened by repeating it:
    // 0xD5 * 257 = 0xD5D5.
    EXPECT_EQ(rgb.red, 0xD5D5);
    EXPECT_EQ(rgb.green, 0x5555);
    EXPECT_EQ(rgb.blue, 0x5454);
    // For an index without a colour the call returns false and the preset red value survives.
    host::RGBColor untouched{1, 2, 3};
    EXPECT_FALSE(colours->GetRealUIColor(4, untouched));
    EXPECT_EQ(untouched.red, 1);
}

TEST(RunnerScript, DrawsFramesOnPagesAndPlacesFilesIntoThem)
{
    ScriptedRunner runner;
    host::Session& session = runner.session;
    host::ScriptedFrontEnd* ui = runner.ui;
    tarvo::session::TarvoSession& tarvo = runner.tarvo;
    TempFolder folder;
    juce::Image picture(juce::Image::RGB, 12, 8, true);
    picture.clear(picture.getBounds(), juce::Colours::red);
    const std::string png = WritePngFile(picture, folder / "red.png").string();

    RunnerScript::Context c{session, tarvo, ui};
    long ticks = 0;
    // What the script prints; a failing line fails the test with its message.
    const auto run = [&](const std::string& text)
    {
        RunnerScript script = RunnerScript::Parse(text, "t");
        // GoogleTest allows one stdout capture at a time, so the capture has to end even when the
        // script throws. The exception is therefore kept as text and checked after the capture is
        // over.
        testing::internal::CaptureStdout();
        std::string error;
        try
        {
            script.RunUntilIdle(c, ticks);
        }
        catch (const std::exception& e)
        {
            error = e.what();
        }
        const std::string printed = testing::internal::GetCapturedStdout();
        EXPECT_EQ(error, "");
        return printed;
    };
    // Script page numbers start at 1, so page 2 is index 1 in GetAllPages.
    const std::string printed = run("new A 2\nframe graphic 2 10 20 100 50\nframe text 1 0 0 30 30\n");
    host::Document& doc = *session.GetApplication().GetFrontDocument();
    const host::UID second = doc.GetAllPages()[1];
    // Items are listed by spread, not by page, so the list may hold the text frame of page 1 as
    // well.
    std::vector<host::UID> frames = doc.GetPageItems(doc.GetParent(second));
    if (doc.GetParent(doc.GetAllPages()[0]) == doc.GetParent(second))
        frames.pop_back(); // both pages on one spread: the text frame came last
    ASSERT_FALSE(frames.empty());
    const host::UID graphicFrame = frames.back();
    EXPECT_EQ(doc.GetFrameContent(graphicFrame), host::FrameContent::Graphic);
    // The script's position counts from the page's corner, so 10 20 has to be shifted by the
    // page's own origin.
    const host::Bounds page = doc.GetBounds(second);
    EXPECT_EQ(doc.GetBounds(graphicFrame), host::Bounds(page.getX() + 10, page.getY() + 20, 100, 50));
    // Searching backwards from position 0 tests for a prefix; the line printed for the text frame
    // may follow.
    EXPECT_EQ(printed.rfind("frame: " + std::to_string(graphicFrame) + "\n", 0), 0u) << printed;

    const std::string placed = run("place " + std::to_string(graphicFrame) + " " + png + "\n");
    const host::UID graphic = host::Links::GetGraphic(doc, graphicFrame);
    ASSERT_NE(graphic, host::kInvalidUID);
    // The printed UID is that of the graphic inside the frame, not of the frame.
    EXPECT_EQ(placed, "place: " + std::to_string(graphic) + "\n");
    EXPECT_EQ(host::Links::GetImageInfo(doc, graphic).width, 12);

    // A master item overridden on the first page: the page's copy is printed.
    const host::UID master = doc.CreateMasterSpread(L"A-Maestra");
    doc.AddPage(master, {0, 0, 400, 600});
    const host::UID masterItem =
        doc.CreateFrame(master, doc.GetLayers().front(), {5, 5, 20, 20}, host::FrameContent::Graphic);
    // Only the first page gets this master; the override 2 case below relies on that.
    doc.SetAppliedMaster(doc.GetAllPages()[0], master);
    const std::string overridden = run("override 1 " + std::to_string(masterItem) + "\n");
    ASSERT_EQ(overridden.rfind("override: ", 0), 0u) << overridden;
    EXPECT_TRUE(host::MasterItems::IsOverridden(doc, doc.GetAllPages()[0], masterItem));

    const std::string item = " " + std::to_string(masterItem) + "\n";
    // These lines parse and fail when run: an unknown kind, a page past the end, page 0, a zero
    // width, a missing file, then overrides on a page that does not exist, on one without this
    // master, and of an item already overridden.
    const std::string bad[] = {"frame oval 1 0 0 10 10\n",
                               "frame graphic 3 0 0 10 10\n",
                               "frame graphic 0 0 0 10 10\n",
                               "frame graphic 1 0 0 0 10\n",
                               "place " + std::to_string(graphicFrame) + " " +
                                   (folder / "none.png").string() + "\n",
                               "override 3" + item,
                               "override 2" + item,
                               "override 1" + item};
    for (const auto& text : bad)
    {
        RunnerScript failing = RunnerScript::Parse(text, "t");
        EXPECT_THROW(failing.RunUntilIdle(c, ticks), std::runtime_error) << text;
    }
}
