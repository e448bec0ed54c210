#pragma once
// tarvo-host whose server is a proxy (tests/support/AnsweringProxy.h) that passes the stand-in
// server's answers on or answers in its place, as a user meets such a server: headless, a stored
// query run while the proxy passes answers on, then while it answers, then again; or with the
// host's window, a user's unsaved work at the content palette, whose Refresh the test clicks.

#include "tests/plugin/CompanionRunnerFixture.h"
#include "tests/support/AnsweringProxy.h"
#include "tests/support/ScreenClicks.h"

#include <fmt/format.h>

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

// When each answer of the proxy began, and when it last made a piece to send: an answer without
// end is sent until its client closes the connection.
class AnswerTimes
{
public:
    using Clock = std::chrono::steady_clock;

    // The answer, timed from now.
    AnsweringProxy::Answer Timed(AnsweringProxy::Answer answer)
    {
        size_t index = 0;
        {
            const std::lock_guard lock(mutex_);
            index = spans_.size();
            spans_.emplace_back(Clock::now(), Clock::now());
        }
        answer.body = [this, index, body = std::move(answer.body)](std::string& out)
        {
            const bool more = body(out);
            const std::lock_guard lock(mutex_);
            spans_[index].second = Clock::now();
            return more;
        };
        return answer;
    }

    // `make`, its answers timed.
    std::function<AnsweringProxy::Answer()> Of(std::function<AnsweringProxy::Answer()> make)
    {
        return [this, make = std::move(make)] { return Timed(make()); };
    }

    // How long each answer was sent, in seconds.
    std::vector<double> Seconds() const
    {
        const std::lock_guard lock(mutex_);
        std::vector<double> seconds;
        for (const auto& [begun, last] : spans_)
            seconds.push_back(std::chrono::duration<double>(last - begun).count());
        return seconds;
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::pair<Clock::time_point, Clock::time_point>> spans_;
};

class ProxyRunner : public CompanionWithRunner
{
protected:
    // What the user is shown of an answer refused with the words given.
    static std::string Told(const std::string& words)
    {
        return "dialog: Tarvo Error: 7 SOAP connection failure\nError 29 fault: detected [no subcode]\n\"" +
               words + "\"\n";
    }

    // The words for an answer still coming after HOST.ReceiveTimeout, set to `seconds`.
    std::string NotEndedWords(int seconds) const
    {
        return fmt::format("The server's answer did not end within the {} seconds this client waits for one "
                           "(HOST.ReceiveTimeout in {}).",
                           seconds, (home_ / "config" / "TarvoClient.cfg").string());
    }

    // What the user is shown of it.
    std::string NotEnded(int seconds) const { return Told(NotEndedWords(seconds)); }

    // Headless, with the configuration pointing at the proxy: query 15 passed on to the stand-in,
    // then with the proxy answering (the error dialogs of its two calls answered as they open, so
    // that the script goes on after the query, not inside a dialog), then passed on again. `told`:
    // whether the query in the proxy's hands ended, not run, within the limit.
    ProgramResult QueryThroughTheProxy(AnsweringProxy& proxy, std::chrono::seconds limit, bool& told)
    {
        std::filesystem::remove(home_ / "answer");
        std::filesystem::remove(home_ / "relay");
        WriteWholeFile(
            home_ / "run.script",
            fmt::format("query run 15\nwaitfor file {0}/answer 120\ndialog 1\ndialog 1\nquery run 15\n"
                        "waitfor file {0}/relay 120\nquery run 15\nquit\n",
                        home_.Path().string()));
        // A host that read an answer without bounds would be ended by the system long before it
        // filled the machine.
        ChildProgram host(HostCommand(), home_.Path(), ChildErrors::WithOutput, 120);
        told = false;
        if (!host.WaitForOutput("query: total", std::chrono::seconds(120)))
            return host.Finish(true);
        proxy.AnswerFromNowOn();
        WriteWholeFile(home_ / "answer", "");
        told = host.WaitForOutput("query: not run", limit);
        proxy.ForwardFromNowOn(StandInServer().Port());
        WriteWholeFile(home_ / "relay", "");
        // A host whose query did not end is not waited for.
        return told ? host.Finish(false, std::chrono::seconds(120))
                    : host.Finish(true, std::chrono::seconds(10));
    }

    // Of QueryThroughTheProxy: the query worked before the proxy answered, was not run while it
    // answered, and gave the same answer after.
    static void ExpectTheSameQueryBeforeAndAfter(const ProgramResult& run)
    {
        const std::vector<std::string> totals = LinesStartingWith(run.out, "query: ");
        ASSERT_EQ(totals.size(), 3u) << run.out;
        EXPECT_NE(totals[0], "query: not run");
        EXPECT_EQ(totals[1], "query: not run");
        EXPECT_EQ(totals[2], totals[0]);
    }

    struct WindowedHost
    {
        std::unique_ptr<ChildProgram> host;
        std::optional<std::pair<int, int>> refresh; // the content palette's Refresh on the screen
    };

    // tarvo-host with its window (not --headless), behind the prefix: the content palette lists the
    // server's entities, a new document "Nota" holds a frame (unsaved work), and the script goes on
    // with `rest`. Returned once the palettes are up.
    WindowedHost StartAtTheContentPalette(const std::string& rest,
                                          const std::vector<std::string>& prefix = {},
                                          int processorSeconds = 0)
    {
        home_.WriteSession("server", "[Privileges]\nAll=true\n");
        WriteWholeFile(home_ / "run.script", "palette show Content\nidle 1\n"
                                             "ui set Queries Todas las entidades\nidle 2\n"
                                             "new Nota 1\nframe graphic 1 72 72 144 144\nidle 1\n"
                                             "ui dump Content\npalettes\n" +
                                                 rest);
        std::vector<std::string> command = prefix;
        for (const std::string& argument :
             {HostProgram(), std::string("--session"), (home_ / "s.ini").string(), std::string("--script"),
              (home_ / "run.script").string()})
            command.push_back(argument);
        WindowedHost started{
            std::make_unique<ChildProgram>(command, home_.Path(), ChildErrors::WithOutput, processorSeconds),
            {}};
        if (started.host->WaitForOutput("palette: TextInfo ", std::chrono::seconds(120)))
            started.refresh = PaletteComponentCentre(started.host->Out(), "Content", "Refresh");
        return started;
    }

    struct RefreshedHost
    {
        ProgramResult run;
        bool clicked = false; // Refresh was found on the screen, with no dialog before, and clicked
        bool told = false;    // a dialog opened within a minute of the click
    };

    // With the window (StartAtTheContentPalette, behind the prefix): the proxy answers in the
    // server's place from the user's click on the content palette's Refresh on, and passes answers
    // on to the stand-in again once a dialog opens (what follows the click may call the server).
    // The script waits for that dialog, keeps its picture, closes it and goes on with `rest`.
    RefreshedHost RefreshWhileTheProxyAnswers(AnsweringProxy& proxy, const std::filesystem::path& picture,
                                              const std::string& rest,
                                              const std::vector<std::string>& prefix = {},
                                              int processorSeconds = 120)
    {
        std::filesystem::create_directories(picture.parent_path());
        std::filesystem::remove(picture);
        const WindowedHost started =
            StartAtTheContentPalette("waitfor dialog 120\nui dump dialog\nsnapshot " + picture.string() +
                                         " dialog\nui press btOk\nidle 1\n" + rest,
                                     prefix, processorSeconds);
        ChildProgram& host = *started.host;
        RefreshedHost refreshed;
        if (started.refresh && host.Out().find("dialog: Tarvo Error") == std::string::npos)
        {
            proxy.AnswerFromNowOn();
            refreshed.clicked = ClickOnScreen(started.refresh->first, started.refresh->second);
        }
        refreshed.told =
            refreshed.clicked && host.WaitForOutput("dialog: Tarvo Error", std::chrono::seconds(60));
        proxy.ForwardFromNowOn(StandInServer().Port());
        refreshed.run = host.Finish(!refreshed.clicked, std::chrono::seconds(180));
        return refreshed;
    }

    // RefreshWhileTheProxyAnswers, Quit's question then answered Save and the file chooser with
    // the document's name: the dialog says `words`, the host stays small, and the unsaved document
    // is saved.
    void ExpectToldAndSavedAtQuit(AnsweringProxy& proxy, const std::filesystem::path& picture,
                                  const std::string& words)
    {
        const RefreshedHost refreshed = RefreshWhileTheProxyAnswers(
            proxy, picture, "answer 1\nchoose " + SavedAtQuit().string() + "\nmenu File:Quit\n");
        ASSERT_TRUE(refreshed.clicked) << refreshed.run.out;
        ASSERT_TRUE(refreshed.told) << refreshed.run.out;
        ExpectSavedAtQuit(refreshed.run, picture, words);
    }

    // Where the user saves "Nota" when Quit asks.
    std::filesystem::path SavedAtQuit() const { return home_ / "Nota.tdoc"; }

    // Of a host with its window that told the user in a dialog, kept its picture, and was then
    // quit, Save answered to Quit's question and the chooser given SavedAtQuit: the dialog said
    // `words`, the host stayed small, and the unsaved document was saved.
    void ExpectSavedAtQuit(const ProgramResult& run, const std::filesystem::path& picture,
                           const std::string& words)
    {
        ASSERT_EQ(run.status, 0) << run.out;
        EXPECT_NE(run.out.find(words), std::string::npos) << run.out;
        EXPECT_LT(run.peakMegabytes, 250);
        EXPECT_NE(run.out.find("alert: Tarvo host: Save changes to the document \"Nota\" before closing?"),
                  std::string::npos)
            << run.out;
        const std::filesystem::path saved = SavedAtQuit();
        EXPECT_GT(std::filesystem::exists(saved) ? std::filesystem::file_size(saved) : 0, 0u) << run.out;
        EXPECT_TRUE(std::filesystem::exists(picture)) << run.out;
    }
};
