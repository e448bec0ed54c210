// tarvo-host's window as a user meets it: closing or quitting with unsaved work asks first, the
// palettes come back at the next start as they were left and open beside the main window (or in a
// cascade below its bars, never over them: neither a place the file gives nor one found anew at
// start, which never takes a restored palette's), a run without a window leaves their file alone, a
// write of it cut at any instant or raced by a second host leaves it whole, and an error dialog
// shown and dismissed leaves neither a JUCE assertion nor X errors behind.
#include "host/kernel/Session.h"
#include "host/ui/XDisplay.h"
#include "tests/support/ChildProgram.h"
#include "tests/support/LoopbackHttp.h"
#include "tests/support/OwnScreen.h"
#include "tests/support/PluginHost.h"
#include "tests/support/Snapshot.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <thread>

// Last: Xlib's macros would rename JUCE's identifiers.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace fs = std::filesystem;

namespace
{
bool Has(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

std::size_t Count(const std::string& text, const std::string& part)
{
    std::size_t count = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

std::string Replaced(std::string text, const std::string& from, const std::string& to)
{
    for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// What the user sees of X: what the host's run printed about its display and JUCE.
void ExpectNoXErrorsNorAssertions(const std::string& output)
{
    EXPECT_FALSE(Has(output, "X error")) << output;
    EXPECT_FALSE(Has(output, "JUCE Assertion failure")) << output;
}

class host_window : public testing::Test
{
protected:
    host_window()
    {
        home_.WriteConfig();
        home_.WriteSession("server", "[Privileges]\nAll=true\n");
    }

    // The host with a window (no --headless), the session file and the script, run to its end.
    ProgramResult RunWindowed(const std::string& script)
    {
        WriteWholeFile(home_ / "run.script", script);
        return RunChildProgram(WindowedCommand(), home_.Path(), ChildErrors::WithOutput);
    }
    std::vector<std::string> WindowedCommand() const
    {
        return {HostProgram(), "--session", (home_ / "s.ini").string(), "--script",
                (home_ / "run.script").string()};
    }

    HostHome home_{"tarvo-window"};
};

// The document a user edits: one page, saved; its page's UID.
struct SavedDocument
{
    fs::path file;
    host::UID page = 0;
};

SavedDocument MakeDocument(const fs::path& file)
{
    host::Session session;
    host::ScopedExecutionContext context(session);
    host::Document& doc = session.GetApplication().NewDocument(L"Nota", 1);
    const host::UID page = doc.GetAllPages().front();
    session.GetApplication().SaveDocumentAs(doc, juce::File(file.string()));
    session.GetApplication().CloseAll();
    return {file, page};
}

// The page's name as the file holds it.
std::wstring SavedPageName(const SavedDocument& saved)
{
    host::Session session;
    host::ScopedExecutionContext context(session);
    host::Document& doc = session.GetApplication().OpenDocument(juce::File(saved.file.string()), false);
    std::wstring name = doc.GetObjectName(saved.page);
    session.GetApplication().CloseAll();
    return name;
}
} // namespace

// File > Close and File > Quit on an edited document ask Save, Don't Save or Cancel through the
// host's alerts (the script answers them); the script's own close and quit do not ask.
TEST_F(host_window, ClosingOrQuittingAnEditedDocumentAsksWhetherToSaveItFirst)
{
    const std::string question = "alert: Tarvo host: Save changes to the document \"Nota\" before closing?";
    struct Case
    {
        const char* what;
        std::string script; // FILE and PAGE stand for the document and its page
        std::size_t questions;
        bool saved;
        std::vector<std::string> shown; // lines the run prints
        std::size_t menus;              // `menus` blocks the run printed
    };
    const std::vector<Case> cases = {
        {"Cancel keeps it open and edited: closing again asks again",
         "open FILE\nname PAGE Editada\nanswer 3\nmenu File:Close\nmenus\nanswer 3\nmenu File:Close\nquit\n",
         2,
         false,
         {"File:Close [enabled]"},
         1},
        {"Save saves and closes it",
         "open FILE\nname PAGE Editada\nanswer 1\nmenu File:Close\nmenus\nquit\n",
         1,
         true,
         {"File:Close [disabled]"},
         1},
        {"Don't Save closes it as it was saved",
         "open FILE\nname PAGE Editada\nanswer 2\nmenu File:Close\nmenus\nquit\n",
         1,
         false,
         {"File:Close [disabled]"},
         1},
        {"Quit: Cancel goes on running, Save saves and ends the run before the script's next lines",
         "open FILE\nname PAGE Editada\nanswer 3\nmenu File:Quit\nidle 1\nmenus\nanswer 1\nmenu File:Quit\n"
         "idle 1\nmenus\nquit\n",
         2,
         true,
         {"File:Close [enabled]"},
         1},
        {"the script's close and quit ask nothing",
         "open FILE\nname PAGE Editada\nclose\nopen FILE\nname PAGE Editada\nquit\n",
         0,
         false,
         {},
         0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const SavedDocument saved = MakeDocument(home_ / "Nota.tdoc");
        const std::string script =
            Replaced(Replaced(c.script, "FILE", saved.file.string()), "PAGE", std::to_string(saved.page));
        const ProgramResult run = home_.RunScript(script);
        ASSERT_EQ(run.status, 0) << run.out << run.err;
        EXPECT_EQ(Count(run.out, question), c.questions) << run.out;
        EXPECT_EQ(SavedPageName(saved) == L"Editada", c.saved) << run.out;
        for (const std::string& line : c.shown)
            EXPECT_TRUE(Has(run.out, line + "\n")) << line << "\n" << run.out;
        EXPECT_EQ(Count(run.out, "File:Quit [enabled]\n"), c.menus) << run.out;
        fs::remove(saved.file);
    }
}

// A document never saved asks where when the answer is Save; a chooser cancelled keeps it open.
TEST_F(host_window, SavingAnUntitledDocumentOnCloseAsksWhereAndACancelledChooserKeepsItOpen)
{
    host::UID page = 0;
    {
        host::Session session;
        host::ScopedExecutionContext context(session);
        page = session.GetApplication().NewDocument(L"Nueva", 1).GetAllPages().front();
        session.GetApplication().CloseAll();
    }
    const fs::path file = home_ / "Nueva.tdoc";
    const std::string name = "name " + std::to_string(page) + " Editada\n";
    const ProgramResult run = home_.RunScript("new Nueva 1\n" + name +
                                              "answer 1\nchoose cancel\nmenu File:Close\nmenus\n"
                                              "answer 1\nchoose " +
                                              file.string() + "\nmenu File:Close\nmenus\nquit\n");
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_EQ(Count(run.out, "alert: Tarvo host: Save changes to the document \"Nueva\" before closing?"), 2u)
        << run.out;
    const auto enabled = run.out.find("File:Close [enabled]\n");
    ASSERT_NE(enabled, std::string::npos) << run.out;
    EXPECT_NE(run.out.find("File:Close [disabled]\n", enabled), std::string::npos) << run.out;
    ASSERT_TRUE(fs::exists(file)) << run.out;
    EXPECT_EQ(SavedPageName({file, page}), L"Editada");
}

namespace
{
// The viewable top-level windows of the display by title, as the X server shows them.
std::map<std::string, juce::Rectangle<int>> ScreenWindows(Display* display)
{
    std::map<std::string, juce::Rectangle<int>> windows;
    ::Window root = DefaultRootWindow(display), parent = 0, *children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display, root, &root, &parent, &children, &count) == 0)
        return windows;
    for (unsigned int i = 0; i < count; ++i)
    {
        XWindowAttributes attributes;
        XTextProperty property{};
        if (XGetWindowAttributes(display, children[i], &attributes) == 0 ||
            attributes.map_state != IsViewable || XGetWMName(display, children[i], &property) == 0 ||
            property.value == nullptr)
            continue;
        windows[std::string(reinterpret_cast<const char*>(property.value), property.nitems)] = {
            attributes.x, attributes.y, attributes.width, attributes.height};
        XFree(property.value);
    }
    if (children != nullptr)
        XFree(children);
    return windows;
}

// A connection to the display; none when it refuses one.
Display* OpenDisplay()
{
    Display* display = nullptr;
    // A display busy with other tests' windows may refuse a connection for a moment.
    for (int attempt = 0; display == nullptr && attempt < 50; ++attempt)
        if ((display = XOpenDisplay(nullptr)) == nullptr)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
    return display;
}

// What the X server shows on the whole screen.
juce::Image ScreenPicture(Display* display)
{
    const int screen = DefaultScreen(display);
    const int width = DisplayWidth(display, screen);
    const int height = DisplayHeight(display, screen);
    XImage* shown = XGetImage(display, DefaultRootWindow(display), 0, 0, static_cast<unsigned>(width),
                              static_cast<unsigned>(height), AllPlanes, ZPixmap);
    if (shown == nullptr)
        return {};
    juce::Image picture(juce::Image::RGB, width, height, false);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.setPixelAt(x, y,
                               juce::Colour(static_cast<juce::uint32>(XGetPixel(shown, x, y)) | 0xFF000000u));
    XDestroyImage(shown);
    return picture;
}

// The host's windows once the script has printed the line (and the screen, when a picture is
// asked for); the script then waits for the file the test writes.
std::map<std::string, juce::Rectangle<int>> WindowsOnceShown(ChildProgram& host, const std::string& line,
                                                             juce::Image* picture = nullptr)
{
    std::map<std::string, juce::Rectangle<int>> windows;
    if (!host.WaitForOutput(line, std::chrono::seconds(120)))
        return windows;
    Display* display = OpenDisplay();
    if (display == nullptr)
        return windows;
    windows = ScreenWindows(display);
    if (picture != nullptr)
        *picture = ScreenPicture(display);
    XCloseDisplay(display);
    return windows;
}

std::string Describe(const std::map<std::string, juce::Rectangle<int>>& windows)
{
    std::string text;
    for (const auto& [title, bounds] : windows)
        text += title + " " + bounds.toString().toStdString() + "\n";
    return text;
}

// A windowed run of the script, and the host's windows once it has printed the line: the script
// then waits for the test to have looked before it quits.
struct WindowedRun
{
    std::map<std::string, juce::Rectangle<int>> windows;
    ProgramResult run;
    juce::Image screen; // when asked for
};

// The lines of a run's second `palettes` block.
std::vector<std::string> SecondPaletteBlock(const std::string& output)
{
    const std::vector<std::string> lines = LinesStartingWith(output, "palette: ");
    return std::vector<std::string>(lines.begin() + static_cast<long>(lines.size() / 2), lines.end());
}
} // namespace

// Runs the host with a window and looks at the screen while the script waits.
class host_window_palettes : public host_window
{
protected:
    // The command goes behind the prefix (`env NAME=VALUE...`).
    WindowedRun RunLookedAt(const std::string& script, const std::string& line,
                            const std::vector<std::string>& prefix = {}, bool picture = false)
    {
        const fs::path looked = home_ / "looked";
        fs::remove(looked);
        WriteWholeFile(home_ / "run.script", script + "waitfor file " + looked.string() + " 120\nquit\n");
        std::vector<std::string> command = prefix;
        for (const std::string& argument : WindowedCommand())
            command.push_back(argument);
        ChildProgram host(command, home_.Path(), ChildErrors::WithOutput);
        WindowedRun result;
        result.windows = WindowsOnceShown(host, line, picture ? &result.screen : nullptr);
        WriteWholeFile(looked, "");
        result.run = host.Finish(false);
        return result;
    }

    fs::path PalettesFolder() const { return home_ / "config" / "tarvo-host"; }
    fs::path PalettesFile() const { return PalettesFolder() / "Palettes.xml"; }
};

// The first start opens the palettes asked for beside the main window, none on top of another and
// none of the hidden ones on the screen; the next start brings each back as it was left: shown,
// docked and where its window was.
TEST_F(host_window_palettes, ComeBackAsTheyWereLeftAndOpenBesideTheMainWindow)
{
    if (!host::IsDisplayAvailable())
        GTEST_SKIP() << "no X display";
    const WindowedRun first =
        RunLookedAt("palettes\nmenu Window:Text Info\nmenu Window:Template Box\npalette dock Assets\n"
                    "palette show Assets\npalettes\n",
                    "palette: TextInfo shown");
    const auto& firstWindows = first.windows;
    const ProgramResult& firstRun = first.run;
    ASSERT_EQ(firstRun.status, 0) << firstRun.out;
    ExpectNoXErrorsNorAssertions(firstRun.out);

    // What the screen showed: the main window, the formula editor and the two palettes asked for,
    // none over another, Text Info beside the main window; the docked one inside the main window.
    std::vector<std::string> titles;
    for (const auto& [title, bounds] : firstWindows)
        titles.push_back(title);
    ASSERT_EQ(titles, (std::vector<std::string>{"Formula Editor", "Tarvo host", "Template Box", "Text Info"}))
        << Describe(firstWindows);
    const juce::Rectangle<int> main = firstWindows.at("Tarvo host");
    const juce::Rectangle<int> textInfo = firstWindows.at("Text Info");
    EXPECT_GE(textInfo.getX(), main.getRight()) << Describe(firstWindows);
    for (const auto& [a, boundsA] : firstWindows)
        for (const auto& [b, boundsB] : firstWindows)
            if (a < b && a != "Tarvo host" && b != "Tarvo host")
                EXPECT_FALSE(boundsA.intersects(boundsB)) << a << " and " << b << "\n"
                                                          << Describe(firstWindows);
    const std::vector<std::string> left = SecondPaletteBlock(firstRun.out);
    EXPECT_NE(std::find(left.begin(), left.end(), "palette: Assets shown docked"), left.end())
        << firstRun.out;
    EXPECT_NE(std::find(left.begin(), left.end(),
                        "palette: TextInfo shown floating at " + textInfo.toString().toStdString()),
              left.end())
        << firstRun.out;

    // The next start.
    const WindowedRun second = RunLookedAt("palettes\nui dump\n", "[window]");
    const auto& secondWindows = second.windows;
    const ProgramResult& secondRun = second.run;
    ASSERT_EQ(secondRun.status, 0) << secondRun.out;
    ExpectNoXErrorsNorAssertions(secondRun.out);
    EXPECT_EQ(LinesStartingWith(secondRun.out, "palette: "), left) << secondRun.out;
    EXPECT_EQ(secondWindows, firstWindows) << Describe(secondWindows);
    EXPECT_TRUE(Has(secondRun.out, "Assets.panel TarvoDAMPanel")) << secondRun.out;
}

// An error dialog (the server cannot be reached) shown in the window and dismissed by its button:
// JUCE's assertion log stays empty, and the X server refused nothing the host asked.
TEST_F(host_window, AnErrorDialogShownAndDismissedLeavesNoAssertionAndNoXErrors)
{
    if (!host::IsDisplayAvailable())
        GTEST_SKIP() << "no X display";
    WriteWholeFile(home_ / "config" / "TarvoClient.cfg",
                   "[HOST]\nHost=127.0.0.1\nPort=" + std::to_string(FreeLoopbackPort()) +
                       "\nLocalPort1=" + std::to_string(home_.LocalPort()) + "\n");
    const ProgramResult run =
        RunWindowed("palette show ObjectProperties\nidle 1\nui set objectKind Document\n"
                    "ui dump dialog\nui press btOk\nidle 1\nquit\n");
    ASSERT_EQ(run.status, 0) << run.out;
    EXPECT_TRUE(Has(run.out, "[dialog]\ndialog juce::Component")) << run.out;
    EXPECT_TRUE(Has(run.out, "btOk juce::TextButton")) << run.out;
    ExpectNoXErrorsNorAssertions(run.out);
}

// README's first command, and any run without a window: the palettes' places that the last run
// with a window left stay in the file as they were, and the next start with a window shows them
// there.
TEST_F(host_window_palettes, ARunWithoutAWindowLeavesThePalettesFileAsItFoundIt)
{
    if (!host::IsDisplayAvailable())
        GTEST_SKIP() << "no X display";
    const WindowedRun first = RunLookedAt("menu Window:Text Info\nmenu Window:Template Box\npalette dock "
                                          "Assets\npalette show Assets\npalettes\n",
                                          "palette: TextInfo shown");
    ASSERT_EQ(first.run.status, 0) << first.run.out;
    const std::string left = ReadWholeFile(PalettesFile());
    ASSERT_TRUE(Has(left, "name=\"TextInfo\" shown=\"1\" docked=\"0\" bounds=")) << left;
    ASSERT_TRUE(Has(left, "name=\"FormulaEditor\"")) << left;

    struct Case
    {
        const char* what;
        std::vector<std::string> command;
    };
    const std::vector<Case> cases = {
        {"--headless, the palettes changed by the script",
         {HostProgram(), "--headless", "--session", (home_ / "s.ini").string(), "--script",
          (home_ / "run.script").string()}},
        {"no display, as ./scripts/run --ticks 50 runs it",
         {"env", "-u", "DISPLAY", HostProgram(), "--session", (home_ / "s.ini").string(), "--ticks", "50"}},
    };
    WriteWholeFile(home_ / "run.script",
                   "palette hide TextInfo\npalette float Assets\npalette show Content\nquit\n");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const ProgramResult run = RunChildProgram(c.command, home_.Path(), ChildErrors::WithOutput);
        ASSERT_EQ(run.status, 0) << run.out;
        EXPECT_EQ(ReadWholeFile(PalettesFile()), left);
        EXPECT_EQ(FilesIn(PalettesFolder()), (std::vector<std::string>{"Palettes.xml"}));
    }

    const WindowedRun next = RunLookedAt("palettes\n", "palette: TextInfo");
    ASSERT_EQ(next.run.status, 0) << next.run.out;
    EXPECT_EQ(next.windows, first.windows) << Describe(next.windows);
    EXPECT_EQ(LinesStartingWith(next.run.out, "palette: "), LinesStartingWith(first.run.out, "palette: "))
        << next.run.out;
}

namespace
{
// What the cut host printed: "cut: CALL PATH PID".
pid_t CutProcess(const std::string& output)
{
    const auto at = output.find("cut: ");
    if (at == std::string::npos)
        return -1;
    const auto end = output.find('\n', at);
    const std::string line = output.substr(at, end - at);
    return static_cast<pid_t>(std::stol(line.substr(line.rfind(' ') + 1)));
}

bool ParsesWhole(const std::string& text)
{
    const std::unique_ptr<juce::XmlElement> root =
        juce::XmlDocument::parse(juce::String::fromUTF8(text.c_str()));
    return root != nullptr && root->hasTagName("PALETTES") && root->getNumChildElements() > 0;
}

// The cut library preloaded, cutting at the call asked for ("rename:before:Palettes"), by a kill or
// a stop.
std::vector<std::string> CutAt(const std::string& call, const std::string& how = "kill")
{
    return {"env", std::string("LD_PRELOAD=") + TARVO_CUT_AT_LIBRARY, "TARVO_CUT_AT=" + call,
            "TARVO_CUT_HOW=" + how};
}
} // namespace

// The palettes' file written at every instant a write can be cut at: killed before its temporary
// holds anything, halfway through it, before its sync, before and after its rename. The file is
// then the one before or the new one, whole; the next start shows what it holds, and its own write
// removes what the cut write left, and what an older build's cut write left (JUCE's
// "Palettes_temp<hex>.xml").
TEST_F(host_window_palettes, AWriteCutAtAnyInstantLeavesTheFileWholeAndTheNextWriteRemovesWhatItLeft)
{
    if (!host::IsDisplayAvailable())
        GTEST_SKIP() << "no X display";
    const WindowedRun first = RunLookedAt("menu Window:Text Info\npalettes\n", "palette: TextInfo shown");
    ASSERT_EQ(first.run.status, 0) << first.run.out;
    const std::string before = ReadWholeFile(PalettesFile());
    ASSERT_TRUE(Has(before, "name=\"TextInfo\" shown=\"1\"")) << before;

    struct Case
    {
        const char* cut;
        bool written; // the new file is in place
    };
    const std::vector<Case> cases = {
        {"write:before:Palettes", false},  {"write:half:Palettes", false},  {"fsync:before:Palettes", false},
        {"rename:before:Palettes", false}, {"rename:after:Palettes", true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.cut);
        WriteWholeFile(PalettesFile(), before);
        WriteWholeFile(PalettesFolder() / "Palettes_temp5a5a5a5a.xml", before.substr(0, before.size() / 2));
        const WindowedRun cut =
            RunLookedAt("palette hide TextInfo\npalettes\n", "palette: TextInfo hidden", CutAt(c.cut));
        // Off the screen once the line says it is hidden.
        EXPECT_EQ(cut.windows.count("Text Info"), 0u) << Describe(cut.windows);
        ASSERT_NE(CutProcess(cut.run.out), -1) << cut.run.out;
        EXPECT_EQ(cut.run.status, -1) << "killed";
        const std::string after = ReadWholeFile(PalettesFile());
        EXPECT_TRUE(ParsesWhole(after)) << after;
        if (c.written)
            EXPECT_TRUE(Has(after, "name=\"TextInfo\" shown=\"0\"")) << after;
        else
            EXPECT_EQ(after, before);

        const WindowedRun next = RunLookedAt("palettes\n", "palette: TextInfo");
        ASSERT_EQ(next.run.status, 0) << next.run.out;
        EXPECT_EQ(next.windows.count("Text Info"), c.written ? 0u : 1u) << Describe(next.windows);
        if (!c.written)
            EXPECT_EQ(next.windows.at("Text Info"), first.windows.at("Text Info")) << Describe(next.windows);
        EXPECT_EQ(FilesIn(PalettesFolder()), (std::vector<std::string>{"Palettes.xml"}));
    }
}

// Two hosts on one home, each with the palettes as its user left them: the one that quits last
// leaves its palettes in the file, whole, also when the other's write was stopped halfway or
// before its rename while the second wrote (its temporary is its own, and stays) and goes on after.
TEST_F(host_window_palettes, TwoHostsLeaveThePalettesOfTheOneThatQuitLastWhole)
{
    if (!host::IsDisplayAvailable())
        GTEST_SKIP() << "no X display";
    const std::string textInfo = "palette: TextInfo shown";
    const std::string assets = "palette: Assets shown docked";
    struct Host
    {
        const char* name;
        std::string script;
        std::string shown; // the line its `palettes` prints, the state it keeps
    };
    const Host a{"a", "menu Window:Text Info\n", textInfo};
    const Host b{"b", "palette dock Assets\npalette show Assets\n", assets};
    struct Case
    {
        const char* what;
        const Host& quitsFirst;
        const Host& quitsLast;
        // The call of its write at which the host that quits last is stopped while the other quits;
        // empty: it is not.
        std::string stopLastAt;
    };
    const std::vector<Case> cases = {
        {"a, then b", a, b, ""},
        {"b, then a", b, a, ""},
        {"a stopped halfway through its write while b quits", b, a, "write:half:Palettes"},
        {"a stopped before its rename while b quits", b, a, "rename:before:Palettes"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        fs::remove_all(PalettesFolder());
        std::map<std::string, std::unique_ptr<ChildProgram>> hosts;
        for (const Host* host : {&a, &b})
        {
            const fs::path script = home_ / (std::string(host->name) + ".script");
            WriteWholeFile(script, host->script + "palettes\nwaitfor file " + (home_ / host->name).string() +
                                       " 120\nquit\n");
            fs::remove(home_ / host->name);
            std::vector<std::string> command;
            // The one that quits last is the one stopped, while the other quits.
            if (host == &c.quitsLast && !c.stopLastAt.empty())
                command = CutAt(c.stopLastAt, "stop");
            for (const std::string& argument :
                 {HostProgram(), std::string("--session"), (home_ / "s.ini").string(),
                  std::string("--script"), script.string()})
                command.push_back(argument);
            hosts[host->name] =
                std::make_unique<ChildProgram>(command, home_.Path(), ChildErrors::WithOutput);
        }
        for (const Host* host : {&a, &b})
            ASSERT_TRUE(hosts[host->name]->WaitForOutput(host->shown, std::chrono::seconds(120)))
                << hosts[host->name]->Out();

        ChildProgram& last = *hosts[c.quitsLast.name];
        ChildProgram& earlier = *hosts[c.quitsFirst.name];
        const bool stopped = !c.stopLastAt.empty();
        if (stopped)
        {
            WriteWholeFile(home_ / c.quitsLast.name, "");
            ASSERT_TRUE(last.WaitForOutput("cut: ", std::chrono::seconds(120))) << last.Out();
            ASSERT_EQ(CutProcess(last.Out()), last.Pid()) << last.Out();
            // Said, not yet done: a SIGCONT that came before the stop itself would leave it stopped.
            ASSERT_TRUE(last.WaitUntilStopped(std::chrono::seconds(120))) << last.Out();
        }
        WriteWholeFile(home_ / c.quitsFirst.name, "");
        const ProgramResult firstRun = earlier.Finish(false);
        ASSERT_EQ(firstRun.status, 0) << firstRun.out;
        if (stopped)
        {
            const std::string between = ReadWholeFile(PalettesFile());
            EXPECT_TRUE(Has(between, c.quitsFirst.shown == textInfo
                                         ? "name=\"TextInfo\" shown=\"1\""
                                         : "name=\"Assets\" shown=\"1\" docked=\"1\""))
                << between;
            EXPECT_EQ(FilesIn(PalettesFolder()).size(), 2u) << "the stopped host's temporary stays";
            last.Signal(SIGCONT);
        }
        else
        {
            WriteWholeFile(home_ / c.quitsLast.name, "");
        }
        const ProgramResult lastRun = last.Finish(false);
        ASSERT_EQ(lastRun.status, 0) << lastRun.out;

        const std::string kept = ReadWholeFile(PalettesFile());
        EXPECT_TRUE(ParsesWhole(kept)) << kept;
        const bool textInfoShown = Has(kept, "name=\"TextInfo\" shown=\"1\"");
        const bool assetsShown = Has(kept, "name=\"Assets\" shown=\"1\" docked=\"1\"");
        EXPECT_EQ(textInfoShown, c.quitsLast.shown == textInfo) << kept;
        EXPECT_EQ(assetsShown, c.quitsLast.shown == assets) << kept;
        EXPECT_EQ(FilesIn(PalettesFolder()), (std::vector<std::string>{"Palettes.xml"}));
    }
}

namespace
{
// A component's bounds in its root from its `ui dump` line, "  ID Class X,Y,W,H ...".
juce::Rectangle<int> DumpedBounds(const std::string& output, const std::string& id)
{
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);)
    {
        std::istringstream fields(line);
        std::string name, kind;
        char comma = 0;
        int x = 0, y = 0, w = 0, h = 0;
        if (fields >> name >> kind >> x >> comma >> y >> comma >> w >> comma >> h && name == id)
            return {x, y, w, h};
    }
    return {};
}
} // namespace

// On a 1600x1000 screen without a window manager, every palette of the Window menu opened one
// after another: those that find no room beside the main window cascade below its menu and tool
// bars, inside the screen; none covers the bars (a window there could never be moved off them).
TEST_F(host_window_palettes, PalettesOpenedFromTheWindowMenuNeverCoverTheMainWindowsBars)
{
    OwnScreen screen("1600x1000");
    ASSERT_TRUE(screen.Started());
    const WindowedRun run = RunLookedAt(
        "menu Window:Text Info\nmenu Window:Template Box\nmenu Window:Annotations\nmenu Window:Content\n"
        "menu Window:Assets\nmenu Window:Object Properties\nmenu Window:Virtual Path Import\n"
        "ui dump window\npalettes\n",
        "palette: TextInfo");
    ASSERT_EQ(run.run.status, 0) << run.run.out;
    ExpectNoXErrorsNorAssertions(run.run.out);
    ASSERT_EQ(run.windows.size(), 9u) << Describe(run.windows);
    const juce::Rectangle<int> main = run.windows.at("Tarvo host");
    const juce::Rectangle<int> menuBar = DumpedBounds(run.run.out, "menubar");
    const juce::Rectangle<int> toolBar = DumpedBounds(run.run.out, "toolbar");
    ASSERT_FALSE(menuBar.isEmpty() || toolBar.isEmpty()) << run.run.out;
    const juce::Rectangle<int> bars = menuBar.getUnion(toolBar).translated(main.getX(), main.getY());
    const juce::Rectangle<int> whole(0, 0, 1600, 1000);
    std::set<std::pair<int, int>> corners;
    int cascaded = 0;
    for (const auto& [title, bounds] : run.windows)
    {
        if (title == "Tarvo host")
            continue;
        SCOPED_TRACE(title);
        EXPECT_FALSE(bounds.intersects(bars)) << Describe(run.windows);
        EXPECT_TRUE(whole.contains(bounds)) << Describe(run.windows);
        EXPECT_TRUE(corners.insert({bounds.getX(), bounds.getY()}).second) << Describe(run.windows);
        if (bounds.intersects(main))
        {
            ++cascaded;
            EXPECT_GE(bounds.getY(), bars.getBottom()) << Describe(run.windows);
        }
    }
    EXPECT_GT(cascaded, 1) << "the screen has no room beside the main window for them all\n"
                           << Describe(run.windows);
}

// A palette the file puts where its title bar is not wholly on the screen (a window left almost
// off it, or on a screen no longer there) opens as a new one does, beside the main window, and
// its new place is what the file keeps from then on; a place whose title bar is on the screen
// (and that leaves the main window's bars free) is kept.
TEST_F(host_window_palettes, ARestoredPaletteWhoseTitleBarIsNotWhollyOnTheScreenOpensAsANewOne)
{
    if (!host::IsDisplayAvailable())
        GTEST_SKIP() << "no X display";
    Display* display = OpenDisplay();
    ASSERT_NE(display, nullptr);
    const juce::Rectangle<int> screen(DisplayWidth(display, DefaultScreen(display)),
                                      DisplayHeight(display, DefaultScreen(display)));
    XCloseDisplay(display);
    struct Case
    {
        const char* what;
        juce::Rectangle<int> bounds;
        bool kept;
    };
    const std::vector<Case> cases = {
        {"a 60x80 corner left on the screen", {-300, -100, 360, 180}, false},
        {"the title bar above the screen's top", {200, -10, 360, 180}, false},
        {"the title bar past the screen's right edge", {screen.getRight() - 300, 300, 360, 180}, false},
        {"the title bar below the screen's bottom", {200, screen.getBottom() - 10, 360, 180}, false},
        {"on a screen no longer there", {screen.getRight() + 200, 300, 360, 180}, false},
        {"the title bar on the screen, the rest below it", {200, screen.getBottom() - 40, 360, 180}, true},
        {"on the screen, clear of the main window's bars", {40, screen.getBottom() - 200, 360, 180}, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        WriteWholeFile(PalettesFile(), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PALETTES>\n"
                                       "  <PALETTE name=\"TextInfo\" shown=\"1\" docked=\"0\" bounds=\"" +
                                           c.bounds.toString().toStdString() + "\"/>\n</PALETTES>\n");
        const WindowedRun run = RunLookedAt("palettes\n", "palette: TextInfo");
        ASSERT_EQ(run.run.status, 0) << run.run.out;
        ASSERT_EQ(run.windows.count("Text Info"), 1u) << Describe(run.windows);
        const juce::Rectangle<int> shown = run.windows.at("Text Info");
        const std::string kept = ReadWholeFile(PalettesFile());
        EXPECT_TRUE(Has(kept, "name=\"TextInfo\" shown=\"1\" docked=\"0\" bounds=\"" +
                                  shown.toString().toStdString() + "\""))
            << kept << Describe(run.windows);
        if (c.kept)
        {
            EXPECT_EQ(shown, c.bounds) << Describe(run.windows);
            continue;
        }
        const juce::Rectangle<int> main = run.windows.at("Tarvo host");
        EXPECT_TRUE(screen.contains(shown.withHeight(24))) << Describe(run.windows);
        EXPECT_FALSE(shown.intersects(main)) << Describe(run.windows);
        for (const auto& [title, bounds] : run.windows)
            if (title != "Text Info" && title != "Tarvo host")
                EXPECT_FALSE(shown.intersects(bounds)) << title << "\n" << Describe(run.windows);
    }
}

// On a 1600x1000 screen, the palettes a file brings back: a place over the main window's menu and
// tool bars (an earlier build's, "414 0 390 360", which hid the Window menu) is not kept, shown at
// once or later from the Window menu; and a palette placed anew at start (its place in the file not
// kept, or the formula editor the host shows before the file's palettes) never takes the place of
// one the file brings back, also one that comes later in the file. The places the file gives that
// can stay are kept. The screen of each start is in the gallery (palettes/restored-N.png).
TEST_F(host_window_palettes, RestoredPalettesLeaveTheBarsFreeAndANewOneTakesNoRestoredOnesPlace)
{
    OwnScreen screen("1600x1000");
    ASSERT_TRUE(screen.Started());
    struct Restored
    {
        const char* name;
        const char* title;
        bool shown;
        juce::Rectangle<int> bounds;
        bool kept;
    };
    struct Case
    {
        const char* what;
        std::vector<Restored> file;
        std::string script;
        bool coversTheBars; // a place in the file covers them
    };
    const std::vector<Case> cases = {
        {"a place over the bars", {{"TextInfo", "Text Info", true, {414, 0, 390, 360}, false}}, "", true},
        {"a place over the bars of a hidden palette, shown from the Window menu",
         {{"TextInfo", "Text Info", false, {414, 0, 390, 360}, false}},
         "menu Window:Text Info\nidle 2\n",
         true},
        {"a palette placed anew, then one restored where it would go",
         {{"Content", "Content", true, {-2000, 0, 390, 360}, false},
          {"FormulaEditor", "Formula Editor", true, {1058, 150, 360, 180}, true},
          {"ObjectProperties", "Object Properties", true, {1058, 338, 390, 360}, true}},
         "",
         false},
        {"a palette over the bars, then one restored where it would go",
         {{"Content", "Content", true, {414, 0, 390, 360}, false},
          {"ObjectProperties", "Object Properties", true, {1058, 150, 390, 360}, true}},
         "",
         true},
        {"the formula editor, not in the file, where one is restored",
         {{"TextInfo", "Text Info", true, {1058, 150, 390, 360}, true}},
         "",
         false},
    };
    for (std::size_t n = 0; n < cases.size(); ++n)
    {
        const Case& c = cases[n];
        SCOPED_TRACE(c.what);
        std::string file = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PALETTES>\n";
        for (const Restored& r : c.file)
            file += std::string("  <PALETTE name=\"") + r.name + "\" shown=\"" + (r.shown ? "1" : "0") +
                    "\" docked=\"0\" bounds=\"" + r.bounds.toString().toStdString() + "\"/>\n";
        WriteWholeFile(PalettesFile(), file + "</PALETTES>\n");
        const WindowedRun run =
            RunLookedAt(c.script + "ui dump window\npalettes\n", "palette: TextInfo", {}, true);
        ASSERT_EQ(run.run.status, 0) << run.run.out;
        ExpectNoXErrorsNorAssertions(run.run.out);
        WriteToGallery(run.screen, "palettes/restored-" + std::to_string(n + 1));

        const juce::Rectangle<int> main = run.windows.at("Tarvo host");
        const juce::Rectangle<int> menuBar = DumpedBounds(run.run.out, "menubar");
        const juce::Rectangle<int> toolBar = DumpedBounds(run.run.out, "toolbar");
        ASSERT_FALSE(menuBar.isEmpty() || toolBar.isEmpty()) << run.run.out;
        const juce::Rectangle<int> bars = menuBar.getUnion(toolBar).translated(main.getX(), main.getY());
        bool covers = false;
        for (const Restored& r : c.file)
            covers = covers || r.bounds.intersects(bars);
        ASSERT_EQ(covers, c.coversTheBars) << "bars at " << bars.toString() << "\n" << Describe(run.windows);

        for (const Restored& r : c.file)
        {
            SCOPED_TRACE(r.name);
            ASSERT_EQ(run.windows.count(r.title), 1u) << Describe(run.windows);
            if (r.kept)
                EXPECT_EQ(run.windows.at(r.title), r.bounds) << Describe(run.windows);
            else
                EXPECT_NE(run.windows.at(r.title).getPosition(), r.bounds.getPosition())
                    << Describe(run.windows);
        }
        const juce::Rectangle<int> whole(0, 0, 1600, 1000);
        for (const auto& [title, bounds] : run.windows)
        {
            if (title == "Tarvo host")
                continue;
            SCOPED_TRACE(title);
            EXPECT_FALSE(bounds.intersects(bars)) << Describe(run.windows);
            EXPECT_TRUE(whole.contains(bounds.withHeight(24))) << Describe(run.windows);
            for (const auto& [other, otherBounds] : run.windows)
                if (other != "Tarvo host" && other > title)
                    EXPECT_FALSE(bounds.intersects(otherBounds)) << "and " << other << "\n"
                                                                 << Describe(run.windows);
        }
    }
}
