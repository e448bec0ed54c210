// tarvo-host run as a user would run it: a separate process with its own home folder.
#include "host/ui/XDisplay.h"
#include "soap/Commands/SCCheckoutLibraries.h"
#include "soap/Commands/SCExecuteQuery.h"
#include "soap/Commands/SCGetAutoloadLibrary.h"
#include "soap/Commands/SCGetQueryDef.h"
#include "soap/Commands/SCGetUserPref.h"
#include "soap/Commands/SCSetUserPref.h"
#include "tests/support/ChildProgram.h"
#include "tests/support/LoopbackHttp.h"
#include "tests/support/PluginHost.h"
#include "tests/support/StandInServer.h"
#include "tests/support/TempFolder.h"
#include "tools/content-server/WireRecord.h"

#include <juce_core/juce_core.h>
#include <juce_graphics/juce_graphics.h>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <thread>

#include <chrono>
#include <optional>
#include <regex>

// Last: Xlib's macros would rename JUCE's identifiers.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace
{
struct HostRun
{
    int status = -1;
    std::string output; // standard output and error as the host wrote them
};

// With no prefix given this splits the text into all its lines, as an empty prefix matches any
// line.
std::vector<std::string> Lines(const std::string& text, const std::string& prefix = {})
{
    return LinesStartingWith(text, prefix);
}

// The plug-in's step lines ("Load: ...", "Start-up: ...") without the line's prefix.
std::vector<std::string> LogSteps(const std::string& log)
{
    // Matches a whole INFO line: its number, date, time, a number in brackets and the step. From
    // "7 [date][time] [123] [INFO] Load: JUCE initialised" the first group yields "Load: JUCE
    // initialised". Lines of another level or another subject do not match and are dropped.
    static const std::regex step(
        R"(^\d+ \[[^\]]+\]\[[^\]]+\] \[\d+\] \[INFO\] ((Load|Start-up|Shutdown|Unload): .*)$)");
    std::vector<std::string> steps;
    for (const auto& line : Lines(log))
        if (std::smatch m; std::regex_match(line, m, step))
            steps.push_back(m[1]);
    return steps;
}

class Runner : public testing::Test
{
protected:
    // Runs the host to its end. Standard error goes into the same stream as standard output, so
    // alerts, errors and host lines can be searched in one text.
    HostRun RunHost(const std::vector<std::string>& arguments)
    {
        std::vector<std::string> command{HostProgram()};
        command.insert(command.end(), arguments.begin(), arguments.end());
        const ProgramResult run = RunChildProgram(command, home_.Path(), ChildErrors::WithOutput);
        return {run.status, run.out};
    }
    // Joins all files of the log folder, in whatever order the directory lists them, or gives an
    // empty text when there is no folder. It covers every run made in this home so far, so a test
    // that starts the host twice reads it after the first run.
    std::string Log()
    {
        std::string all;
        const auto logs = home_.Path() / "tarvologs";
        if (!std::filesystem::exists(logs))
            return all;
        for (const auto& entry : std::filesystem::directory_iterator(logs))
            all += ReadWholeFile(entry.path());
        return all;
    }
    std::filesystem::path WriteSession(const std::string& mode) { return home_.WriteSession(mode); }

    // The host's server is this test program's stand-in.
    Runner() { home_.WriteConfig(); }

    // Must stay declared before localPort_, whose initialiser reads it. The home is new for each
    // test, so logs and settings do not carry over from one to the next.
    HostHome home_{"tarvo-runner"};
    // The plug-in's own service listens there; a port of its own keeps runs apart.
    uint16_t localPort_ = home_.LocalPort();
};
} // namespace

TEST_F(Runner, LoadsStartsIdlesAndShutsThePlugInDownInTheHostsOrder)
{
    const HostRun run = RunHost({"--headless", "--session", WriteSession("server").string(), "--ticks", "5"});
    ASSERT_EQ(run.status, 0) << run.output;
    // The full life in order: library opened, implementations registered during load, then bound
    // to the Session and the Application, and only then start-up. Shutdown, unload and closing the
    // library follow.
    const std::vector<std::string> host = {
        "host: session of user 7 (ana), server mode",
        "host: opened library " + (BuildFolder() / "plugin/libTarvoClient.so").string(),
        "host: plug-in TarvoClient has ID 0x186200",
        "host: load",
        "host: registered implementation 0x186200",
        "host: registered implementation 0x186202",
        "host: registered implementation 0x186203",
        "host: registered implementation 0x186204",
        "host: registered implementation 0x18620C",
        "host: registered implementation 0x18620D",
        "host: registered implementation 0x18620E",
        "host: registered implementation 0x186210",
        "host: registered implementation 0x186211",
        "host: registered implementation 0x186217",
        "host: registered implementation 0x186219",
        "host: registered implementation 0x18621E",
        "host: registered implementation 0x186220",
        "host: registered implementation 0x186221",
        "host: registered implementation 0x186236",
        "host: registered implementation 0x18623D",
        "host: registered implementation 0x18623E",
        "host: registered implementation 0x186244",
        "host: registered implementation 0x186246",
        "host: registered implementation 0x186247",
        "host: registered implementation 0x18624C",
        "host: registered implementation 0x18624D",
        "host: registered implementation 0x18624F",
        "host: registered implementation 0x186250",
        "host: registered implementation 0x186251",
        "host: registered implementation 0x186252",
        "host: registered implementation 0x186254",
        "host: registered implementation 0x186255",
        "host: registered implementation 0x186256",
        "host: registered implementation 0x186257",
        "host: registered implementation 0x186258",
        "host: registered implementation 0x186259",
        "host: registered implementation 0x18625C",
        "host: registered implementation 0x18625F",
        "host: registered implementation 0x18626B",
        "host: registered implementation 0x18626C",
        "host: registered implementation 0x18626D",
        "host: registered implementation 0x186282",
        "host: registered implementation 0x186283",
        "host: registered implementation 0x186284",
        "host: registered implementation 0x186285",
        "host: registered implementation 0x186286",
        "host: bound implementation 0x186202 to the Session as interface 0x186200",
        "host: bound implementation 0x18620E to the Session as interface 0x3D01",
        "host: bound implementation 0x186217 to the Application as interface 0x186208",
        "host: start-up",
        "host: start-up service 0x186200",
        "host: ran 5 idle ticks",
        "host: shutdown",
        "host: shutdown service 0x186200",
        "host: unload",
        "host: closed library",
    };
    // Compared as a whole list, so an added, missing or moved registration fails here. A change to
    // what the plug-in registers has to be made in the list above too.
    EXPECT_EQ(Lines(run.output, "host: "), host);

    const std::string log = Log();
    const auto lines = Lines(log);
    ASSERT_FALSE(lines.empty());
    // The first line is number 1 and shows the prefix format that LogSteps relies on, with the
    // time down to microseconds.
    EXPECT_TRUE(std::regex_match(
        lines.front(),
        std::regex(
            R"(^1 \[\d{2}-\d{2}-\d{4}\]\[\d{2}:\d{2}:\d{2}\.\d{6}\] \[\d+\] \[INFO\] Initializing Tarvo Plugin$)")))
        << lines.front();
    // The configuration of this home leaves the log without its two most detailed levels.
    for (const auto& line : lines)
        EXPECT_TRUE(line.find("[TRACE]") == std::string::npos && line.find("[DEBUG]") == std::string::npos)
            << line;

    // The path ends in a slash because the plug-in logs the folder that way.
    const std::string resources = (BuildFolder() / "plugin").string() + "/Resources/";
    // Steps from the log, not from the host's output. The login data frames the session: attached
    // as the first start-up step and detached as the last of shutdown. The idle task is
    // uninstalled before the local service stops.
    const std::vector<std::string> steps = {
        "Load: XML library initialised",
        "Load: resources folder \"" + resources + "\", image library initialised",
        "Load: message catalogue bound for en_US",
        "Load: JUCE initialised",
        "Load: look-and-feel installed",
        "Start-up: attach the login data",
        "Start-up: mode server",
        "Start-up: content manager start-up",
        "Start-up: empty the repository's read-only and temporary folders",
        "Start-up: install the idle task",
        "Start-up: attach the selection observer",
        "Start-up: hand the user name to the host",
        "Start-up: start the local service",
        "Start-up: clear host setting 0xA41C",
        "Start-up: set up the math-formula listener",
        "Start-up: make the AI client",
        "Start-up: close open server documents",
        "Start-up: run the post-initialisations",
        "Start-up: synchronise with the server",
        "Start-up: done",
        "Shutdown: stop the thumbnail worker",
        "Shutdown: remove the math-formula listener",
        "Shutdown: uninstall the idle task",
        "Shutdown: stop the local service",
        "Shutdown: release the privileges",
        "Shutdown: clear the current selection",
        "Shutdown: detach the login data",
        "Unload: done",
    };
    EXPECT_EQ(LogSteps(log), steps);
}

// Local mode opens no service; its idle task and selection observer run the local login's
// pending login and document checks.
TEST_F(Runner, LocalModeOpensNoServiceButRunsTheIdleTaskAndTheSelectionObserver)
{
    const HostRun run = RunHost({"--headless", "--session", WriteSession("local").string(), "--ticks", "3"});
    ASSERT_EQ(run.status, 0) << run.output;
    const auto steps = LogSteps(Log());
    // Compared with server mode there is no content manager start-up, local service, formula
    // listener, AI client or synchronisation, and shutdown has no matching steps for them.
    // Switching the UI-state store off takes place here instead.
    const std::vector<std::string> expected = {
        "Start-up: attach the login data",         "Start-up: mode local",
        "Start-up: switch the UI-state store off", "Start-up: install the idle task",
        "Start-up: attach the selection observer", "Start-up: close open server documents",
        "Start-up: run the post-initialisations",  "Start-up: done",
        "Shutdown: stop the thumbnail worker",     "Shutdown: uninstall the idle task",
        "Shutdown: release the privileges",        "Shutdown: clear the current selection",
        "Shutdown: detach the login data",
    };
    // Load and Unload steps are left out, since this test is about what the mode changes.
    // Searching backwards from position 0 is a test for the prefix.
    std::vector<std::string> startupAndShutdown;
    for (const auto& s : steps)
        if (s.rfind("Start-up", 0) == 0 || s.rfind("Shutdown", 0) == 0)
            startupAndShutdown.push_back(s);
    EXPECT_EQ(startupAndShutdown, expected);
}

TEST_F(Runner, EngineModeComesFromTheConfigurationAndSkipsTheServerSteps)
{
    HostRun run = RunHost({"--headless", "--session", WriteSession("engine").string(), "--ticks", "2"});
    ASSERT_EQ(run.status, 0) << run.output;
    const auto config = home_.Path() / "config" / "TarvoClient.cfg";
    // The mode does not reach the plug-in through the session file alone: the host writes the
    // setting into the configuration and says so.
    EXPECT_NE(run.output.find("host: TARVOENGINE.EngineMode set to true in " + config.string()),
              std::string::npos)
        << run.output;
    std::vector<std::string> startupAndShutdown;
    for (const auto& s : LogSteps(Log()))
        if (s.rfind("Start-up", 0) == 0 || s.rfind("Shutdown", 0) == 0)
            startupAndShutdown.push_back(s);
    // Engine mode is the shortest start: neither the idle task nor the selection observer is
    // installed, and no service is started. Shutdown therefore has nothing of those to undo.
    const std::vector<std::string> expected = {
        "Start-up: attach the login data",
        "Start-up: mode engine",
        "Start-up: close open server documents",
        "Start-up: run the post-initialisations",
        "Start-up: done",
        "Shutdown: stop the thumbnail worker",
        "Shutdown: release the privileges",
        "Shutdown: clear the current selection",
        "Shutdown: detach the login data",
    };
    EXPECT_EQ(startupAndShutdown, expected);
    // The plug-in completed the file with every key it knows.
    EXPECT_NE(ReadWholeFile(config).find("EngineMode=true"), std::string::npos);
    // Completing the file must keep the values already in it: the port is still the one the
    // fixture chose.
    EXPECT_NE(ReadWholeFile(config).find("LocalPort1=" + std::to_string(localPort_)), std::string::npos);

    // Back in server mode the runner switches it off again.
    run = RunHost({"--headless", "--session", WriteSession("server").string(), "--ticks", "1"});
    // The same home is used again, so the configuration this run starts from still says
    // EngineMode=true.
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(ReadWholeFile(config).find("EngineMode=false"), std::string::npos);
}

// The settings file's folder on a full disk, where every write fails with ENOSPC: a start whose
// file already lists every setting writes nothing there and runs as any other; one whose file
// lacks settings runs all the same with them complete (the server of the file is the one reached)
// and tells the user why the file could not be completed. The file stays as it was.
TEST_F(Runner, AFullDiskUnderTheSettingsFileDoesNotStopTheStart)
{
    const std::filesystem::path config = home_.Path() / "config" / "TarvoClient.cfg";
    // The file as the fixture wrote it, before the plug-in has added its other settings.
    const std::string lacking = ReadWholeFile(config);
    // A start where the disk has room completes the file.
    ASSERT_EQ(RunHost({"--headless", "--session", WriteSession("server").string(), "--ticks", "1"}).status,
              0);
    const std::string complete = ReadWholeFile(config);
    // Without a difference the two cases below would be the same one and the second would prove
    // nothing.
    ASSERT_NE(complete, lacking);

    // A single flag, told, stands for two outcomes that must go together: a write was attempted in
    // the folder, and the user was given the reason it failed.
    struct Case
    {
        const char* what;
        std::string onDisk;
        bool told;
    };
    const std::vector<Case> cases = {
        {"every setting in the file", complete, false},
        {"settings missing from the file", lacking, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Puts the file in its starting state with normal writes; the full disk exists only inside
        // the child process started below.
        WriteWholeFile(config, c.onDisk);
        // Taken after the file is written, so that a later difference can only come from the
        // host's run.
        const FileVersion before = FileVersion::Of(config);
        WriteWholeFile(home_ / "run.script", "new Nota 1\nidle 2\nquit\n");
        // Going through env sets the variables for the host alone and not for this test. The
        // preloaded library makes writes below the configuration folder fail before they happen;
        // the slash at the end limits the match to what lies inside that folder, so logs and
        // documents elsewhere in the home are still written.
        const ProgramResult run =
            RunChildProgram({"env", std::string("LD_PRELOAD=") + TARVO_CUT_AT_LIBRARY,
                             "TARVO_CUT_AT=write:before:" + config.parent_path().string() + "/",
                             "TARVO_CUT_HOW=full", HostProgram(), "--headless", "--session",
                             (home_ / "s.ini").string(), "--script", (home_ / "run.script").string()},
                            home_.Path(), ChildErrors::WithOutput);

        ASSERT_EQ(run.status, 0) << run.out;
        EXPECT_NE(run.out.find("host: start-up\n"), std::string::npos) << run.out;
        EXPECT_NE(run.out.find("host: shutdown\n"), std::string::npos) << run.out;
        // This message would mean the host had lost the server address of the file and tried
        // another one.
        EXPECT_EQ(run.out.find("cannot be reached"), std::string::npos) << run.out;
        const std::string reason = "Cannot create file: " + config.string() + ": No space left on device";
        // Both sides are true or false together: the reason must appear when settings were missing
        // and must not appear when the file was complete.
        EXPECT_EQ(run.out.find(reason) != std::string::npos, c.told) << run.out;
        // Asked to write there only when the file lacked settings.
        EXPECT_EQ(run.out.find("cut: write ") != std::string::npos, c.told) << run.out;
        EXPECT_EQ(FileVersion::Of(config), before);
        // A temporary file left behind by the failed attempt would show up here as a second name.
        EXPECT_EQ(FilesIn(config.parent_path()), std::vector<std::string>{"TarvoClient.cfg"});
    }
}

TEST_F(Runner, AScriptDrivesDocumentsNoticesAndAlerts)
{
    const auto document = home_.Path() / "demo.tdoc";
    const auto script = home_.Path() / "demo.script";
    // The session belongs to user 7. The notice for user 8 concerns somebody else and must pass
    // without an alert; the one for user 7 must give exactly one. The idle after each notice gives
    // the plug-in ticks in which to act on it.
    WriteWholeFile(script, "# a small session\n"
                           "new Demo 2\n"
                           "select 5\n"
                           "saveas " +
                               document.string() +
                               "\n"
                               "close\n"
                               "open " +
                               document.string() +
                               "\n"
                               "notice killuser 8\n"
                               "idle 2\n"
                               "notice killuser 7\n"
                               "idle\n"
                               "quit\n");
    const HostRun run =
        RunHost({"--headless", "--session", WriteSession("server").string(), "--script", script.string()});
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(std::filesystem::exists(document));
    const auto alerts = Lines(run.output, "alert: ");
    ASSERT_EQ(alerts.size(), 1u) << run.output;
    EXPECT_EQ(alerts[0], "alert: Tarvo: You have been disconnected.");
    // The sum of both idle lines: 2, and 1 for the idle without a number.
    EXPECT_NE(run.output.find("host: ran 3 idle ticks"), std::string::npos);
}

// Two kinds of refusal: status 2 for a command line that cannot be read, status 1 for a script or
// session file that turns out to be wrong. The messages name the file, and for a script command
// the line as well.
TEST_F(Runner, RefusesBadArgumentsScriptsAndSessionFiles)
{
    HostRun run = RunHost({"--ticks", "x"});
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.output.find("--ticks needs a whole number, not x"), std::string::npos);

    const auto script = home_.Path() / "bad.script";
    WriteWholeFile(script, "new A\nfrobnicate\n");
    run = RunHost({"--headless", "--script", script.string()});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.output.find("bad.script:2: unknown command frobnicate"), std::string::npos) << run.output;

    const auto session = home_.Path() / "bad.ini";
    WriteWholeFile(session, "[Session]\nMode=offline\n");
    run = RunHost({"--headless", "--session", session.string(), "--ticks", "1"});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.output.find("bad.ini: Session.Mode: Mode is server, local or engine, not offline"),
              std::string::npos)
        << run.output;

    WriteWholeFile(script, "open " + (home_.Path() / "missing.tdoc").string() + "\n");
    run = RunHost({"--headless", "--script", script.string()});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.output.find("the file does not exist"), std::string::npos) << run.output;
    // The open failed while the plug-in was loaded. This line shows that the host still unloaded
    // it and closed the library on its way out with status 1.
    EXPECT_NE(run.output.find("host: closed library"), std::string::npos) << run.output;
}

TEST_F(Runner, WithADisplayShowsItsMainWindowAndRunsTheSameLife)
{
    if (!host::IsDisplayAvailable())
        GTEST_SKIP() << "no X display";
    // Started without --headless, so a real window opens; the ticks end the run without a user.
    const HostRun run = RunHost({"--session", WriteSession("server").string(), "--ticks", "5"});
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("host: ran 5 idle ticks"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("host: closed library"), std::string::npos) << run.output;
    // The last step of the log shows that the plug-in's life ended in order with a window as well.
    EXPECT_EQ(LogSteps(Log()).back(), "Unload: done");
}

TEST(PluginLibrary, ExportsGetPlugInTheSoapCallbacksAndThePostscriptDelegateOnly)
{
    TempFolder folder;
    // Lists the dynamic symbols that the library itself defines, which are the names other modules
    // of the process can bind to.
    const ProgramResult nm = RunChildProgram(
        {"nm", "-D", "--defined-only", (BuildFolder() / "plugin/libTarvoClient.so").string()}, folder.Path());
    ASSERT_EQ(nm.status, 0) << nm.err;
    const auto lines = Lines(nm.out);
    std::vector<std::string> symbols;
    // The name is what follows the last blank of an nm line: "0000000000001130 T GetPlugIn" gives
    // "GetPlugIn".
    for (const auto& line : lines)
        symbols.push_back(line.substr(line.rfind(' ') + 1));
    // Besides GetPlugIn, only what the shared gSOAP runtime calls back into, and the image
    // library's PostScript delegate with the in-process run behind it.
    const std::vector<std::string> expected = {
        "GetPlugIn",
        "InvokePostscriptDelegate",
        "NorlaInvokePostscriptDelegate",
        "_Z13soap_getfaultP4soap",
        "_Z13soap_putfaultP4soap",
        "_Z14soap_faultcodeP4soap",
        "_Z14soap_getheaderP4soap",
        "_Z14soap_putheaderP4soap",
        "_Z16soap_faultdetailP4soap",
        "_Z16soap_faultstringP4soap",
        "_Z17soap_fault_detailP4soap",
        "_Z17soap_fault_stringP4soap",
        "_Z17soap_faultsubcodeP4soap",
        "_Z18soap_fault_subcodeP4soap",
        "_Z19soap_serializefaultP4soap",
        "_Z20soap_serializeheaderP4soap",
        "namespaces",
        "soap_delelement",
        "soap_dupelement",
        "soap_getelement",
        "soap_markelement",
        "soap_putelement",
    };
    // The order counts too: nm sorts by name, and mangled C++ names carry their length first, so
    // soap_getfault with 13 characters comes before soap_faultcode with 14.
    EXPECT_EQ(symbols, expected);
}

namespace
{
// The title of a top-level window as its WM_NAME property holds it (JUCE writes it as UTF-8, which
// XFetchName does not hand out).
std::string WindowTitle(Display* display, ::Window window)
{
    XTextProperty property{};
    // A window may have no title at all, which is common among the root's children. It gives an
    // empty text, which matches no title looked for.
    if (XGetWMName(display, window, &property) == 0 || property.value == nullptr)
        return {};
    // Built from the property's own length, and copied before Xlib's buffer is freed.
    std::string title(reinterpret_cast<const char*>(property.value), property.nitems);
    XFree(property.value);
    return title;
}

// The colour the X server shows at a point of the top-level window with that title, if any.
std::optional<uint32_t> ScreenColourOfWindow(Display* display, const char* title, int fromLeft,
                                             int fromBottom)
{
    ::Window root = DefaultRootWindow(display), parent = 0, *children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display, root, &root, &parent, &children, &count) == 0)
        return std::nullopt;
    std::optional<uint32_t> colour;
    // Stops at the first window that yields a colour. A window with the right title that is not
    // yet on the screen is passed over, and the caller simply asks again.
    for (unsigned int i = 0; i < count && !colour; ++i)
    {
        XWindowAttributes attributes;
        // The window must be viewable before its pixels are asked for: XGetImage on an unmapped
        // window is an X error, not an empty result.
        if (WindowTitle(display, children[i]) == title &&
            XGetWindowAttributes(display, children[i], &attributes) != 0 &&
            attributes.map_state == IsViewable)
        {
            // Reads a single pixel. Y counts from the top, so 8 from the bottom of a window 600
            // high is row 592.
            if (XImage* image = XGetImage(display, children[i], fromLeft, attributes.height - fromBottom, 1,
                                          1, AllPlanes, ZPixmap))
            {
                // Keeps the lower 24 bits, red, green and blue, so the value can be compared with
                // a JUCE colour whose alpha has been masked off.
                colour = static_cast<uint32_t>(XGetPixel(image, 0, 0)) & 0xFFFFFFu;
                XDestroyImage(image);
            }
        }
    }
    // Xlib allocated the list of children, and it has to be freed whether or not a colour was
    // found.
    if (children != nullptr)
        XFree(children);
    return colour;
}
} // namespace

// What the user sees of the look: the host window in the scheme of the interface colour given
// on the command line, then in the one a script sets while the host runs.
TEST_F(Runner, TheHostWindowFollowsTheInterfaceColourWhileTheHostRuns)
{
    if (!host::IsDisplayAvailable())
        GTEST_SKIP() << "no X display";
    const auto script = home_.Path() / "colours.txt";
    // The script changes the colour once the test has seen the first on the screen, and ends once
    // it has seen the second: however long the window takes to show.
    const auto sawFirst = home_.Path() / "saw-first";
    const auto sawSecond = home_.Path() / "saw-second";
    // The two files are signals from this test to the script. The host keeps its first colour
    // until the first file appears and keeps running until the second does; after 60 seconds
    // without one a wait gives up.
    WriteWholeFile(script, "waitfor file " + sawFirst.string() + " 60\nuicolour 0xF0F0F0\nwaitfor file " +
                               sawSecond.string() + " 60\nquit\n");
    // Started without waiting for its end, because the screen has to be read while the host runs.
    ChildProgram process({HostProgram(), "--session", WriteSession("server").string(), "--ui-colour",
                          "0x535353", "--script", script.string()},
                         home_.Path(), ChildErrors::WithOutput);
    ASSERT_TRUE(process.Started());
    // A display busy with other tests' windows may refuse a connection for a moment.
    Display* display = nullptr;
    // Up to 50 attempts with a tenth of a second between them, so about five seconds before the
    // test gives up.
    for (int attempt = 0; display == nullptr && attempt < 50; ++attempt)
        if ((display = XOpenDisplay(nullptr)) == nullptr)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ASSERT_NE(display, nullptr);
    // The document view's background, a shade darker than the scheme's window background.
    const uint32_t mediumDark = juce::Colour(0xff535353).darker(0.3f).getARGB() & 0xFFFFFFu;
    // JUCE's darker divides each channel by 1.3: 0xF0 is 240 and becomes 184, or 0xB8, while 0x53
    // is 83 and becomes 63, or 0x3F. The two expected colours are therefore far apart.
    const uint32_t light = juce::Colour(0xfff0f0f0).darker(0.3f).getARGB() & 0xFFFFFFu;
    std::vector<uint32_t> seen;
    // Longer than the script's two waits of 60 seconds together, so a colour that never comes ends
    // in the script's own message and not in this loop.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(150);
    while (process.Running() && std::chrono::steady_clock::now() < deadline)
    {
        // Adds a colour only when it differs from the last one, so seen is the sequence of changes
        // and not one entry for each look at the screen.
        if (auto colour = ScreenColourOfWindow(display, "Tarvo host", 8, 8);
            colour && (seen.empty() || seen.back() != *colour))
        {
            seen.push_back(*colour);
            // The light colour counts only after the dark one has been seen. Otherwise the script
            // could be let go on without the change ever having been observed.
            if (*colour == mediumDark)
                WriteWholeFile(sawFirst, "");
            else if (*colour == light && std::find(seen.begin(), seen.end(), mediumDark) != seen.end())
                WriteWholeFile(sawSecond, "");
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    XCloseDisplay(display);
    const ProgramResult end = process.Finish(false);
    const std::string& output = end.out;
    ASSERT_EQ(end.status, 0) << output;
    // The sequence in hexadecimal, for the failure message: without it a wrong shade could not be
    // told from a window that never showed.
    std::string seenText;
    for (uint32_t colour : seen)
        seenText += fmt::format("{:06X} ", colour);
    const auto first = std::find(seen.begin(), seen.end(), mediumDark);
    ASSERT_NE(first, seen.end()) << "colours seen: " << seenText << "\n" << output;
    // The search starts at the dark colour, so light must come after it. Other colours in between,
    // as while the window redraws, are allowed.
    EXPECT_NE(std::find(first, seen.end(), light), seen.end());
    // The window must also stay light until the host closes it.
    EXPECT_EQ(seen.back(), light);
}

namespace
{
// Requests of a command type the stand-in server received.
size_t CountRequests(int32_t commandType)
{
    size_t count = 0;
    for (const RecordedRequest& request : StandInServer().Requests())
        count += request.commandType == commandType ? 1 : 0;
    return count;
}

// True when some line ends with the text. The changing front of a log line, its number and time,
// is ignored that way; the length test comes first because the subtraction would wrap round for a
// shorter line.
bool HasLine(const std::string& log, const std::string& text)
{
    for (const auto& line : Lines(log))
        if (line.size() >= text.size() && line.compare(line.size() - text.size(), text.size(), text) == 0)
            return true;
    return false;
}

} // namespace

TEST_F(Runner, StartUpsLibraryCheckOutBecomesItemsAndAKillUserNoticeSwitchesTheStoreOff)
{
    // The demo fixture loads library 1 for user 1 at start-up; the server answers the check-out.
    ServeDemoFixture();
    // Removes the scripted replies for these two commands, so that the demo fixture's own data
    // answers them.
    StandInServer().ClearScript(SCGetAutoloadLibrary::kCode);
    StandInServer().ClearScript(SCCheckoutLibraries::kCode);
    const auto session = home_.Path() / "s.ini";
    // Written here and not through WriteSession because the library to load belongs to user 1. The
    // notice in the script names the same user.
    WriteWholeFile(session, "[Session]\nUserId=1\nSessionId=4711\nLoginName=ana\nMode=server\n");
    const auto script = home_.Path() / "items.script";
    WriteWholeFile(script, "idle 2\nnotice killuser 1\nidle\nquit\n");

    const HostRun run = RunHost({"--headless", "--session", session.string(), "--script", script.string()});
    const size_t checkouts = CountRequests(SCCheckoutLibraries::kCode);
    const size_t preferenceRequests =
        CountRequests(SCGetUserPref::kCode) + CountRequests(SCSetUserPref::kCode);
    // Comes before the first ASSERT, which would leave the test on failure and skip this line.
    QuietStandInServer(); // the scripted answers again, for the tests after this one
    ASSERT_EQ(run.status, 0) << run.output;

    EXPECT_EQ(checkouts, 1u);
    // Switching the store off must not send or fetch preferences: neither the get nor the set
    // command reached the server.
    EXPECT_EQ(preferenceRequests, 0u);
    const std::string log = Log();
    // The checked-out library arrives as a change to one group that exists already, not as an
    // added one.
    EXPECT_TRUE(HasLine(log, "[INFO] Update group: 0 added, 0 removed, 1 changed")) << log;
    EXPECT_TRUE(HasLine(log, "[INFO] The UI-state store is switched off")) << log;
    // Whatever the check-out put into the cache is gone again by the time the plug-in is unloaded.
    EXPECT_TRUE(HasLine(log, "[INFO] Item cache at unload: 0 items")) << log;
    EXPECT_EQ(Lines(run.output, "alert: "),
              std::vector<std::string>{"alert: Tarvo: You have been disconnected."});
}

TEST_F(Runner, ALocalModeStartUpSwitchesTheStoreOff)
{
    const HostRun run = RunHost({"--headless", "--session", WriteSession("local").string(), "--ticks", "1"});
    ASSERT_EQ(run.status, 0) << run.output;
    const std::string log = Log();
    EXPECT_TRUE(HasLine(log, "[INFO] Start-up: switch the UI-state store off")) << log;
    // The line above is the start-up step's announcement; this one comes from the store and shows
    // that the step took effect.
    EXPECT_TRUE(HasLine(log, "[INFO] The UI-state store is switched off")) << log;
    EXPECT_TRUE(HasLine(log, "[INFO] Item cache at unload: 0 items")) << log;
}

TEST_F(Runner, AScriptShowsDocksAndDumpsPalettesListsMenusAndTakesSnapshots)
{
    const auto script = home_.Path() / "ui.script";
    const auto whole = home_.Path() / "whole.png";
    const auto one = home_.Path() / "textinfo.png";
    // Text Info is opened through its menu and Assets by command, then Assets is docked. Both
    // snapshots are taken before Text Info is hidden, and the last dump after it, so the images
    // and that dump describe different states.
    WriteWholeFile(script, "new Demo 2\n"
                           "menu Window:Text Info\n"
                           "palette show Assets\n"
                           "palette dock Assets\n"
                           "ui dump TextInfo\n"
                           "menus\n"
                           "snapshot " +
                               whole.string() +
                               "\n"
                               "snapshot " +
                               one.string() +
                               " TextInfo\n"
                               "palette hide TextInfo\n"
                               "ui dump\n"
                               "quit\n");
    const HostRun run =
        RunHost({"--headless", "--session", WriteSession("server").string(), "--script", script.string()});
    ASSERT_EQ(run.status, 0) << run.output;
    // The Text Info palette's panel with the page dump, then the whole tree once it is hidden again.
    EXPECT_NE(run.output.find("[TextInfo]\n- host::PaletteContentHolder 0,0,260,360 enabled\n"
                              "  - juce::Component 0,0,260,360 enabled\n"
                              "    ToolInfoPalette TarvoToolInfoPalette 0,0,260,360 enabled\n"
                              "      textInfo juce::TextEditor 5,5,250,350 enabled"),
              std::string::npos)
        << run.output;
    // The menu item is checked because the palette was still open when the menus were listed.
    EXPECT_NE(run.output.find("Window:Text Info [enabled, checked]\n"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("Window:Template Box [enabled]\n"), std::string::npos) << run.output;
    // Finds the last dump of the whole tree. The checks that follow search from there, as
    // [TextInfo] also stands in the earlier dump, where it is expected.
    const auto lastDump = run.output.rfind("[window]\n");
    ASSERT_NE(lastDump, std::string::npos) << run.output;
    EXPECT_NE(run.output.find("Assets.panel TarvoDAMPanel", lastDump), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("[TextInfo]", lastDump), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("layoutview", lastDump), std::string::npos) << run.output;

    const juce::Image wholeImage = juce::ImageFileFormat::loadFrom(juce::File(whole.string()));
    const juce::Image oneImage = juce::ImageFileFormat::loadFrom(juce::File(one.string()));
    // An image that could not be read is invalid and has no size, so the measurements below would
    // say little about the snapshot.
    ASSERT_TRUE(wholeImage.isValid() && oneImage.isValid());
    // The host window, then the floating Text Info palette beside it; Assets sits in the dock.
    EXPECT_EQ(wholeImage.getWidth(), 900 + 8 + 260);
    // A snapshot of one palette has the size of its content, the same 260 by 360 as in the dump
    // above.
    EXPECT_EQ(oneImage.getWidth(), 260);
    EXPECT_EQ(oneImage.getHeight(), 360);
}

namespace
{
// The parameter values of each query run the server received, in order.
std::vector<std::vector<std::wstring>> SentQueryValues()
{
    std::vector<std::vector<std::wstring>> runs;
    for (const RecordedRequest& request : StandInServer().Requests())
        if (request.commandType == SCExecuteQuery::kCode)
        {
            // The run gets its entry before its parameters are read, so one sent without any still
            // counts as an empty list and keeps the positions right.
            runs.emplace_back();
            for (const WireItem& entry : wire::Get(request.params, SCExecuteQuery::Parameters))
                runs.back().push_back(wire::Get(entry, SDQueryParameter::Value));
        }
    return runs;
}
} // namespace

TEST_F(Runner, AQueryRunsPageByPageWithPresetValuesOrThroughItsParametersDialog)
{
    if (!host::IsDisplayAvailable())
        GTEST_SKIP() << "no X display";
    ServeDemoFixture();
    const auto session = home_.Path() / "s.ini";
    // User 5 is the session's user, and the value 5 comes back as the first parameter in the sent
    // runs checked below.
    WriteWholeFile(session, "[Session]\nUserId=5\nSessionId=4711\nLoginName=ana\nMode=server\n");
    const auto script = home_.Path() / "query.script";
    // Query 15 finds every entity, 8 a user's entities with a text since a day, 2 by a text it
    // asks for. An idle after a dialog closes lets the run end before the next line.
    WriteWholeFile(script, "query run 15\n"
                           "query run 15 50\n"
                           "query run 8 0 4,Nota 1,0\n"
                           "query run 2\n"
                           "ui dump dialog\n"
                           "ui set value.1 Nota 12\n"
                           "ui press btOk\n"
                           "idle 3\n"
                           "idle 1\n"
                           "query run 2\n"
                           "ui press btCancel\n"
                           "idle 3\n"
                           "idle 1\n"
                           "quit\n");
    const HostRun run = RunHost({"--headless", "--session", session.string(), "--script", script.string()});
    // Read before QuietStandInServer, like the count after it, and kept in variables for the
    // checks that follow.
    const auto sent = SentQueryValues();
    const size_t definitions = CountRequests(SCGetQueryDef::kCode);
    QuietStandInServer();
    ASSERT_EQ(run.status, 0) << run.output;

    const auto totals = Lines(run.output, "query: ");
    // One line for each "query run" of the script, in order: query 15 twice, query 8, query 2
    // confirmed and query 2 cancelled.
    ASSERT_EQ(totals.size(), 5u) << run.output;
    EXPECT_EQ(totals[0], "query: total 150");
    EXPECT_EQ(totals[1], "query: total 150");
    EXPECT_EQ(totals[3], "query: total 10");
    EXPECT_EQ(totals[4], "query: not run");
    const auto items = Lines(run.output, "item: ");
    // The third total is taken from the output and not fixed here; it is needed to work out how
    // many items must have been listed.
    const int eighth = std::stoi(totals[2].substr(std::string("query: total ").size()));
    // Query 15 finds 150 entities but lists a page of 50 in each of its two runs. Query 8 lists
    // its whole total and the confirmed query 2 its 10; the cancelled one adds nothing.
    ASSERT_EQ(items.size(), 50u + 50u + static_cast<size_t>(eighth) + 10u) << run.output;
    EXPECT_EQ(items[0], "item: 6 2001 Página 1");
    EXPECT_EQ(items[50].rfind("item: 6 ", 0), 0u);
    EXPECT_NE(items[0], items[50]) << "the second page starts after the first";
    // The last item comes from the confirmed query 2, so the text typed into the dialog, "Nota
    // 12", also finds "Nota 128".
    EXPECT_EQ(items.back(), "item: 6 4128 Nota 128");
    EXPECT_NE(run.output.find("value.1 TarvoTextEditor"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("btOk juce::TextButton"), std::string::npos);

    // The definition is fetched for every run, the repeated query 15 and the cancelled query 2
    // included: five runs, five requests.
    EXPECT_EQ(definitions, 5u);
    ASSERT_EQ(sent.size(), 4u) << "the cancelled run sends nothing";
    EXPECT_EQ(sent[0], std::vector<std::wstring>{L"5"});
    // The script's "4,Nota 1,0" is split at the commas, so a blank inside a value survives. The 0
    // before it is the starting position and is not among the values.
    EXPECT_EQ(sent[2], (std::vector<std::wstring>{L"5", L"4", L"Nota 1", L"0"}));
    // The second value is what the script typed into value.1 before pressing OK.
    EXPECT_EQ(sent[3], (std::vector<std::wstring>{L"5", L"Nota 12"}));
}
