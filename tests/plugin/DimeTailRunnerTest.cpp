// tarvo-host behind a proxy that passes the stand-in server's answers on but retells its DIME
// answers, a download's with the file it streams into the user's repository, with a tail that
// never ends: the answer whole in chunks, then a chunk of a blank every second. With
// HOST.ReceiveTimeout=10 the download ends at the time-out in words naming the setting, whether it
// is the companion's check-out or the library check-out of the host's start-up, and once the proxy
// passes the answers on again the next download works; with the host's window, the user's unsaved
// document is then asked about and saved at Quit. So too when the proxy retells the answer with its
// file's data trickling, a byte every 4 seconds, which the silence rule of HOST.ReceiveTimeout=5
// alone would wait for for days: the download ends in words once the data has come slower than the
// floor on its pace for the time-out.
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
// Of a file's data that trickles: the time-out, and the pause before each byte.
constexpr int kTrickleTimeout = 5;
constexpr auto kTricklePause = std::chrono::seconds(4);
// How long a test waits for the words: an answer held past it is held for good.
constexpr auto kMostWait = std::chrono::seconds(60);

// Whether the header line names the field, in any case.
bool IsField(const std::string& line, const std::string& field)
{
    return line.size() > field.size() && line[field.size()] == ':' &&
           std::equal(field.begin(), field.end(), line.begin(),
                      [](char a, char b) { return std::tolower(a) == std::tolower(b); });
}

// Where the data of a DIME message's first record after the envelope's begins: past the envelope's
// records (the first, and those that continue it), the next record's header and fields.
std::optional<size_t> FileDataAt(const std::string& dime)
{
    constexpr size_t kHeader = 12;
    constexpr unsigned char kContinued = 0x01;
    auto byte = [&dime](size_t at) { return static_cast<size_t>(static_cast<unsigned char>(dime[at])); };
    auto padded = [](size_t size) { return (size + 3) / 4 * 4; };
    auto fields = [&](size_t at)
    {
        return padded(byte(at + 2) << 8 | byte(at + 3)) + padded(byte(at + 4) << 8 | byte(at + 5)) +
               padded(byte(at + 6) << 8 | byte(at + 7));
    };
    size_t at = 0;
    for (bool continued = true; continued;)
    {
        if (at + kHeader > dime.size())
            return std::nullopt;
        continued = (byte(at) & kContinued) != 0;
        at += kHeader + fields(at) +
              padded(byte(at + 8) << 24 | byte(at + 9) << 16 | byte(at + 10) << 8 | byte(at + 11));
    }
    if (at + kHeader > dime.size())
        return std::nullopt;
    return at + kHeader + fields(at);
}

// The server's DIME answers retold: their head with its framing in chunks, then as the shape says.
// A tail: the body as the server sent it in chunks of 64 KiB, then a chunk of a blank every second,
// never the last chunk. A trickled file: the body decoded, uncompressed, whole up to its file's
// data, then that data a byte every 4 seconds. How long each was sent, until its client closed the
// connection.
class DimeTail
{
public:
    enum class Shape
    {
        Tail,
        TrickledFile,
    };

    explicit DimeTail(Shape shape) : shape_(shape) {}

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
        bool compressed = false;
        for (std::string line; std::getline(lines, line) && line != "\r";)
            if (IsField(line, "Transfer-Encoding"))
                chunked = true;
            else if (shape_ == Shape::TrickledFile && IsField(line, "Content-Encoding"))
                compressed = true;
            else if (!IsField(line, "Content-Length"))
                retold += line + "\n";
        retold += "Transfer-Encoding: chunked\r\n\r\n";
        if (shape_ == Shape::TrickledFile)
            return times_.Timed({retold, Trickled(Decoded(body, chunked, compressed))});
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

    // The body as the server meant it: its chunks joined, inflated (gSOAP's "deflate" comes without
    // zlib's framing).
    static std::string Decoded(const std::string& body, bool chunked, bool compressed)
    {
        std::optional<std::string> decoded = chunked ? Unchunked(body) : body;
        if (decoded && compressed)
        {
            std::optional<std::string> inflated = Inflated(*decoded, 15 + 32);
            decoded = inflated ? inflated : Inflated(*decoded, -15);
        }
        return decoded.value_or(std::string());
    }

    // In chunks: the DIME message up to its file's data, then that data a byte at a time.
    static AnsweringProxy::Pieces Trickled(std::string dime)
    {
        const size_t data = FileDataAt(dime).value_or(dime.size());
        return [dime = std::move(dime), data, sent = size_t{0}](std::string& out) mutable
        {
            if (sent >= dime.size())
                return false;
            if (sent > 0)
                std::this_thread::sleep_for(kTricklePause);
            const size_t size = sent > 0 ? 1 : data;
            out = HttpChunk(dime.substr(sent, size));
            sent += size;
            return true;
        };
    }

    const Shape shape_;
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

// The proxy retells the DIME answers in the shape given, HOST.ReceiveTimeout set as given.
class DimeRetellingRunner : public ProxyRunner
{
protected:
    DimeRetellingRunner(DimeTail::Shape shape, int receiveTimeout)
        : tail_(shape), receiveTimeout_(receiveTimeout)
    {
    }

    void SetUp() override
    {
        ProxyRunner::SetUp();
        ServeDemoFixture();
        proxy_.RetellFromNowOn(tail_.Retelling());
        home_.WriteConfig(fmt::format("ReceiveTimeout={}\n", receiveTimeout_), proxy_.Port());
    }

    // The one DIME answer retold was taken until the time-out, and not much longer.
    void ExpectOneTakenUntilTheTimeout() const
    {
        EXPECT_EQ(proxy_.Retold(), 1);
        const std::vector<double> seconds = tail_.Seconds();
        ASSERT_EQ(seconds.size(), 1u);
        EXPECT_GT(seconds[0], receiveTimeout_ - 1);
        EXPECT_LT(seconds[0], 30);
    }

    // With the host's window: a new document with a frame (unsaved work), then the companion's
    // check-out, whose download's DIME answer is retold. The dialog that tells why it failed is
    // dumped, its picture kept, and closed; at Quit the document is asked about and saved where the
    // user chooses, with `told` said in the dialog.
    ProgramResult CheckOutInTheWindowThenQuit(const std::string& pictureName, const std::string& told)
    {
        const fs::path picture = GalleryFolder() / "answer-reading" / pictureName;
        fs::create_directories(picture.parent_path());
        fs::remove(picture);
        const WindowedHost started = StartAtTheContentPalette(
            fmt::format("companion --port {} --timeout 60 RetirarPagina --layout --page 1001\n"
                        "waitfor dialog 120\nui dump dialog\nsnapshot {} dialog\nui press btOk\nidle 1\n"
                        "waitfor companion 120\nanswer 1\nchoose {}\nmenu File:Quit\n",
                        port_, picture.string(), SavedAtQuit().string()),
            {}, 120);
        ChildProgram& host = *started.host;
        const bool dialog = host.WaitForOutput("dialog: Tarvo Error", kMostWait);
        const ProgramResult run = host.Finish(!dialog, std::chrono::seconds(dialog ? 120 : 10));
        EXPECT_TRUE(dialog) << "not told within a minute:\n" << run.out;
        if (dialog)
            ExpectSavedAtQuit(run, picture, told);
        ExpectOneTakenUntilTheTimeout();
        return run;
    }

    DimeTail tail_;
    const int receiveTimeout_;
    AnsweringProxy proxy_{NoAnswer, StandInServer().Port()};
};

class DimeTailRunner : public DimeRetellingRunner, public testing::WithParamInterface<DimeDownload>
{
protected:
    DimeTailRunner() : DimeRetellingRunner(DimeTail::Shape::Tail, kReceiveTimeout) {}
};

class TrickledDimeTailRunner : public DimeRetellingRunner
{
protected:
    TrickledDimeTailRunner() : DimeRetellingRunner(DimeTail::Shape::TrickledFile, kTrickleTimeout) {}

    // The words for a file's data that came slower than the floor on its pace for the time-out.
    std::string TrickledWords() const
    {
        return fmt::format(
            "The server sent a file's data slower than the 1024 bytes a second this client "
            "takes, for {} seconds, the time it waits for an answer (HOST.ReceiveTimeout in {}).",
            kTrickleTimeout, (home_ / "config" / "TarvoClient.cfg").string());
    }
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
    CheckOutInTheWindowThenQuit("dime-tail-check-out.png", NotEnded(kReceiveTimeout));
}

// Headless: the library check-out of the host's start-up, whose file's data trickles, ends once
// the data has stayed below the floor on its pace for the time-out: the host is up within a
// minute, the session's log says why, and with the answers passed on again the companion's
// check-out downloads its document.
TEST_F(TrickledDimeTailRunner, AStartUpLibraryWhoseFileTricklesEndsInWordsAndTheHostComesUp)
{
    AutoloadALibrary();
    // Up once its start-up has ended, within a minute.
    std::unique_ptr<ChildProgram> host = StartHost("");
    ASSERT_FALSE(HasFailure());
    proxy_.RetellFromNowOn({});

    const ProgramResult again = Companion({"RetirarPagina", "--layout", "--page", "1003"});
    EXPECT_EQ(again.out, "Success: -1\nWindow: 0\n") << again.err;
    const ProgramResult run = host->Finish(true);
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    ExpectOneTakenUntilTheTimeout();
    EXPECT_THAT(ReadFilesIn(home_ / "tarvologs"), HasSubstr(TrickledWords()));
    EXPECT_TRUE(
        fs::exists(home_ / "Tarvo-LOCAL" / "ana" / "Paginas" / "101" / "EDN 2026-03-02 páginas 3-4.indd"))
        << run.out;
}

// With the host's window and "Nota" unsaved: the companion's check-out, whose file's data
// trickles, is told in the dialog and to the companion as a failure, and at Quit the document is
// asked about and saved.
TEST_F(TrickledDimeTailRunner, ACheckOutWhoseFileTricklesInTheWindowIsToldAndTheDocumentIsSavedAtQuit)
{
    const ProgramResult run =
        CheckOutInTheWindowThenQuit("dime-trickle-check-out.png", Told(TrickledWords()));
    EXPECT_THAT(run.out, HasSubstr("companion: Error 7: Error downloading document\n"));
    EXPECT_THAT(run.out, HasSubstr("companion: \"" + TrickledWords() + "\"\n"));
    EXPECT_THAT(run.out, HasSubstr("companion: exit 1\n"));
}
