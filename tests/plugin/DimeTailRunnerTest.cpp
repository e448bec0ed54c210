// tarvo-host behind a proxy that passes the stand-in server's answers on but retells its DIME
// answers, a download's with the file it streams into the user's repository, with a tail that
// never ends: the answer whole in chunks, then a chunk of a blank every second. With
// HOST.ReceiveTimeout=10 the download ends at the time-out in words naming the setting, whether it
// is the companion's check-out or the library check-out of the host's start-up, and once the proxy
// passes the answers on again the next download works; with the host's window, the user's unsaved
// document is then asked about and saved at Quit.
#include "tests/plugin/ProxyRunnerFixture.h"
#include "tests/support/FramedAnswer.h"
#include "tests/support/Snapshot.h"

#include "soap/Commands/SCCheckoutLibraries.h"
#include "soap/Commands/SCGetAutoloadLibrary.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <mutex>
#include <optional>
#include <sstream>
#include <thread>

#include <fmt/format.h>

#include <gmock/gmock.h>

namespace fs = std::filesystem;
using testing::HasSubstr;
using Clock = std::chrono::steady_clock;

namespace
{
constexpr int kReceiveTimeout = 10;
// How long a test waits for the words: an answer held past it is held for good.
constexpr auto kMostWait = std::chrono::seconds(60);

// Whether the header line names the field, in any case.
bool IsField(const std::string& line, const std::string& field)
{
    return line.size() > field.size() && line[field.size()] == ':' &&
           std::equal(field.begin(), field.end(), line.begin(),
                      [](char a, char b) { return std::tolower(a) == std::tolower(b); });
}

// The server's DIME answers retold: their head with its framing in chunks, the body as the server
// sent it in chunks of 64 KiB, then a chunk of a blank every second, never the last chunk. How
// long each was sent, until its client closed the connection.
class DimeTail
{
public:
    AnsweringProxy::Retell Retelling()
    {
        return
            [this](const std::string& head, const std::string& body) -> std::optional<AnsweringProxy::Answer>
        {
            if (head.find("Content-Type: application/dime") == std::string::npos)
                return std::nullopt;
            return Retold(head, body);
        };
    }

    std::vector<double> Seconds() const { return times_.Seconds(); }

private:
    AnsweringProxy::Answer Retold(const std::string& head, const std::string& body)
    {
        std::istringstream lines(head);
        std::string retold;
        bool chunked = false;
        for (std::string line; std::getline(lines, line) && line != "\r";)
            if (IsField(line, "Transfer-Encoding"))
                chunked = true;
            else if (!IsField(line, "Content-Length"))
                retold += line + "\n";
        retold += "Transfer-Encoding: chunked\r\n\r\n";
        // A chunked body without its last chunk; any other in chunks of its own.
        std::string chunks;
        if (chunked)
            chunks = body.substr(0, body.rfind("0\r\n\r\n"));
        else
            for (size_t at = 0; at < body.size(); at += 1 << 16)
                chunks += HttpChunk(body.substr(at, 1 << 16));
        return times_.Timed({retold, [chunks = std::move(chunks), first = true](std::string& out) mutable
                             {
                                 if (!first)
                                     std::this_thread::sleep_for(std::chrono::seconds(1));
                                 out = first ? chunks : HttpChunk(" ");
                                 first = false;
                                 return true;
                             }});
    }

    AnswerTimes times_;
};

// The proxy only forwards (and retells) here: it is never asked to answer on its own.
AnsweringProxy::Answer NoAnswer()
{
    return {{}, [](std::string&) { return false; }};
}

// Library 1 of the demo fixture, with its file, is loaded at the host's start: the server's own
// check-out of it answers.
void AutoloadALibrary()
{
    ScriptedReply autoload;
    autoload.data = WireItem::Array({WireItem::Array({WireItem::Int(1)})});
    StandInServer().ScriptReply(SCGetAutoloadLibrary::kCode, autoload);
    StandInServer().ClearScript(SCCheckoutLibraries::kCode);
}

struct DimeDownload
{
    const char* name;
    void (*prepare)(); // before the host starts
    // The companion's request that downloads; none: the host's start-up downloads.
    std::vector<std::string> request;
};

void PrintTo(const DimeDownload& download, std::ostream* out)
{
    *out << download.name;
}

const DimeDownload kDownloads[] = {
    {"TheCompanionsCheckOut", [] {}, {"RetirarPagina", "--layout", "--page", "1001"}},
    {"TheStartUpsLibraries", AutoloadALibrary, {}},
};

class DimeTailRunner : public ProxyRunner, public testing::WithParamInterface<DimeDownload>
{
protected:
    void SetUp() override
    {
        ProxyRunner::SetUp();
        ServeDemoFixture();
        proxy_.RetellFromNowOn(tail_.Retelling());
        home_.WriteConfig(fmt::format("ReceiveTimeout={}\n", kReceiveTimeout), proxy_.Port());
    }

    // The one DIME answer retold was taken until the time-out, and not much longer.
    void ExpectOneTakenUntilTheTimeout() const
    {
        EXPECT_EQ(proxy_.Retold(), 1);
        const std::vector<double> seconds = tail_.Seconds();
        ASSERT_EQ(seconds.size(), 1u);
        EXPECT_GT(seconds[0], kReceiveTimeout - 1);
        EXPECT_LT(seconds[0], 30);
    }

    DimeTail tail_;
    AnsweringProxy proxy_{NoAnswer, StandInServer().Port()};
};

// What is left of the wait since `began`.
std::chrono::milliseconds Left(Clock::time_point began)
{
    using std::chrono::milliseconds;
    const milliseconds left = std::chrono::duration_cast<milliseconds>(kMostWait - (Clock::now() - began));
    return std::max(left, milliseconds(0));
}
} // namespace

// Headless: the download's DIME answer never ends; the call ends at the time-out, the host goes
// on, and with the answers passed on again the companion's next check-out downloads its document.
TEST_P(DimeTailRunner, ADownloadWhoseDimeAnswerNeverEndsEndsAtTheReceiveTimeoutAndTheNextDownloadWorks)
{
    const DimeDownload& download = GetParam();
    download.prepare();
    const Clock::time_point began = Clock::now();
    // Up once its start-up has ended, within a minute.
    std::unique_ptr<ChildProgram> host = StartHost("");
    ASSERT_FALSE(HasFailure());
    if (!download.request.empty())
    {
        const ProgramResult failed = Companion(download.request);
        EXPECT_EQ(failed.status, 1) << failed.out << failed.err;
        EXPECT_THAT(failed.out, HasSubstr("Error 7: Error downloading document\n"));
        EXPECT_THAT(failed.out, HasSubstr("\"" + NotEndedWords(kReceiveTimeout) + "\"\n"));
        ASSERT_TRUE(host->WaitForOutput(NotEnded(kReceiveTimeout), Left(began)))
            << "not told within a minute:\n"
            << host->Finish(true, std::chrono::seconds(10)).out;
    }
    proxy_.RetellFromNowOn({});

    const ProgramResult again = Companion({"RetirarPagina", "--layout", "--page", "1003"});
    EXPECT_EQ(again.out, "Success: -1\nWindow: 0\n") << again.err;
    const ProgramResult run = host->Finish(true);
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_LT(run.peakMegabytes, 250);
    ExpectOneTakenUntilTheTimeout();
    // At start-up nobody is there to read a dialog: the session's log says why.
    if (download.request.empty())
        EXPECT_THAT(ReadFilesIn(home_ / "tarvologs"), HasSubstr(NotEndedWords(kReceiveTimeout)));
    EXPECT_TRUE(
        fs::exists(home_ / "Tarvo-LOCAL" / "ana" / "Paginas" / "101" / "EDN 2026-03-02 páginas 3-4.indd"))
        << run.out;
}

INSTANTIATE_TEST_SUITE_P(Downloads, DimeTailRunner, testing::ValuesIn(kDownloads),
                         [](const auto& info) { return std::string(info.param.name); });

// With the host's window: a new document with a frame (unsaved work), then the companion's
// check-out, whose download's DIME answer never ends. At the time-out the dialog says so, the host
// goes on, and at Quit the document is asked about and saved where the user chooses.
TEST_F(DimeTailRunner, ACheckOutWhoseDimeAnswerNeverEndsInTheWindowIsToldAndTheDocumentIsSavedAtQuit)
{
    const fs::path picture = GalleryFolder() / "answer-reading" / "dime-tail-check-out.png";
    fs::create_directories(picture.parent_path());
    fs::remove(picture);
    const WindowedHost started = StartAtTheContentPalette(
        fmt::format("companion --port {} --timeout 60 RetirarPagina --layout --page 1001\n"
                    "waitfor dialog 120\nui dump dialog\nsnapshot {} dialog\nui press btOk\nidle 1\n"
                    "waitfor companion 120\nanswer 1\nchoose {}\nmenu File:Quit\n",
                    port_, picture.string(), SavedAtQuit().string()),
        {}, 120);
    ChildProgram& host = *started.host;
    const bool told = host.WaitForOutput("dialog: Tarvo Error", kMostWait);
    const ProgramResult run = host.Finish(!told, std::chrono::seconds(told ? 120 : 10));
    ASSERT_TRUE(told) << "not told within a minute:\n" << run.out;
    ExpectSavedAtQuit(run, picture, NotEnded(kReceiveTimeout));
    ExpectOneTakenUntilTheTimeout();
}
