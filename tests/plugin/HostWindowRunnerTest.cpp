// tarvo-host's window as a user meets it: closing or quitting with unsaved work asks first, the
// palettes come back at the next start as they were left and open beside the main window, and an
// error dialog shown and dismissed leaves neither a JUCE assertion nor X errors behind.
#include "host/kernel/Session.h"
#include "host/ui/XDisplay.h"
#include "tests/support/ChildProgram.h"
#include "tests/support/LoopbackHttp.h"
#include "tests/support/PluginHost.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <map>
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

// The host's windows once the script has printed the line; the script then waits for the file
// the test writes.
std::map<std::string, juce::Rectangle<int>> WindowsOnceShown(ChildProgram& host, const std::string& line)
{
    std::map<std::string, juce::Rectangle<int>> windows;
    if (!host.WaitForOutput(line, std::chrono::seconds(120)))
        return windows;
    Display* display = nullptr;
    // A display busy with other tests' windows may refuse a connection for a moment.
    for (int attempt = 0; display == nullptr && attempt < 50; ++attempt)
        if ((display = XOpenDisplay(nullptr)) == nullptr)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
    if (display == nullptr)
        return windows;
    windows = ScreenWindows(display);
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
    WindowedRun RunLookedAt(const std::string& script, const std::string& line)
    {
        const fs::path looked = home_ / "looked";
        fs::remove(looked);
        WriteWholeFile(home_ / "run.script", script + "waitfor file " + looked.string() + " 120\nquit\n");
        ChildProgram host(WindowedCommand(), home_.Path(), ChildErrors::WithOutput);
        WindowedRun result;
        result.windows = WindowsOnceShown(host, line);
        WriteWholeFile(looked, "");
        result.run = host.Finish(false);
        return result;
    }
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
