// tarvo_checkout_bench [MEGABYTES]: a check-out of one page end to end, as a user runs it:
// tarvo-companion sends RetirarPagina to tarvo-host (with the plug-in), which checks the page out
// of tarvo-content-server serving the demo fixture, downloads the document file, moves it into the
// repository, opens, records and saves it, and answers. The page's document file is MEGABYTES
// (default 100); a second check-out of a 10 MB document shows whether the host's peak memory
// follows the file's size. Beside it, curl fetches the same large file from python's http.server on
// loopback in the same run. Prints its measurements; see bench/README.md.
#include "bench/support/BenchProcess.h"
#include "host/kernel/Application.h"
#include "host/kernel/Session.h"

#include <algorithm>
#include <juce_events/juce_events.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fmt/format.h>

namespace fs = std::filesystem;

namespace
{
using Clock = std::chrono::steady_clock;
using bench::Child;
using bench::CurlSeconds;
using bench::FreePort;
using bench::ReadFile;
using bench::WaitForLine;

// The fixture's documents of pages 1001 and 1003, replaced by files of the sizes measured.
constexpr const char* kLargeFile = "edn-20260302-p01.indd";
constexpr const char* kSmallFile = "edn-20260302-p03.indd";
constexpr int kLargePage = 1001;
constexpr int kSmallPage = 1003;
constexpr uint64_t kSmallBytes = 10ull << 20;
constexpr uint32_t kBulkKey = 0x7A7A0001; // black-box data no one reads: the bulk of the file

double Seconds(Clock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

// A two-page host document whose file is about `bytes` long: the bulk is random black-box data.
void MakeDocument(host::Application& app, const fs::path& target, uint64_t bytes)
{
    host::Document& doc = app.NewDocument(target.stem().wstring(), 2);
    juce::MemoryBlock bulk(bytes);
    std::mt19937_64 random(bytes);
    auto* words = static_cast<uint64_t*>(bulk.getData());
    for (size_t i = 0; i < bytes / sizeof(uint64_t); ++i)
        words[i] = random();
    doc.SetBlackBoxData(host::Database::kRootUID, kBulkKey, bulk);
    app.SaveDocumentAs(doc, juce::File(target.string()));
    app.CloseDocument(doc);
}

struct LargeFileTimes
{
    double bytes = 0;
    double writeWhole = 0;  // save as: every byte written
    double openLarge = 0;   // the large document's file
    double openSmall = 0;   // a document of the bench's small size, for comparison
    double saveOneEdit = 0; // save to its own file after one box moved
};

double TimeOpen(host::Application& app, const fs::path& file)
{
    const auto start = Clock::now();
    host::Document& doc = app.OpenDocument(juce::File(file.string()), false);
    const double seconds = Seconds(Clock::now() - start);
    app.CloseDocument(doc);
    return seconds;
}

// A document of `copies` times the source document's bulk (shared, so the bench holds none of it
// in memory): written whole, opened, one box moved and saved.
LargeFileTimes TimeLargeFile(host::Application& app, const fs::path& source, int copies,
                             const fs::path& target, const fs::path& small)
{
    LargeFileTimes t;
    host::Document& from = app.OpenDocument(juce::File(source.string()), false);
    host::Document& doc = app.NewDocument(L"large", 2);
    const juce::ValueTree bulk = from.GetRoot().getChildWithName(host::ids::blackBox);
    for (int i = 0; i < copies; ++i)
    {
        juce::ValueTree box = bulk.createCopy();
        box.setProperty(host::ids::key, static_cast<juce::int64>(kBulkKey) + 1 + i, nullptr);
        doc.CopyBlackBox(host::Database::kRootUID, box);
    }
    const auto write = Clock::now();
    app.SaveDocumentAs(doc, juce::File(target.string()));
    t.writeWhole = Seconds(Clock::now() - write);
    app.CloseDocument(doc);
    app.CloseDocument(from);
    t.bytes = static_cast<double>(fs::file_size(target));

    // A fraction of a millisecond each: the median of several opens, taken in turn, so that
    // neither pays the process's first open alone.
    std::vector<double> large, smallOpens;
    for (int i = 0; i < 7; ++i)
    {
        large.push_back(TimeOpen(app, target));
        smallOpens.push_back(TimeOpen(app, small));
    }
    const auto median = [](std::vector<double> v)
    {
        std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
        return v[v.size() / 2];
    };
    t.openLarge = median(large);
    t.openSmall = median(smallOpens);
    host::Document& opened = app.OpenDocument(juce::File(target.string()), false);
    const host::UID spread = opened.GetSpreads().front();
    const host::UID box =
        opened.CreateFrame(spread, opened.GetLayers().front(), {10, 10, 100, 100}, host::FrameContent::Text);
    app.SaveDocument(opened);
    opened.SetBounds(box, {20, 20, 100, 100});
    const auto save = Clock::now();
    app.SaveDocument(opened);
    t.saveOneEdit = Seconds(Clock::now() - save);
    app.CloseDocument(opened);
    return t;
}

// The high-water mark of a running process's resident memory, KiB.
long PeakKiB(pid_t pid)
{
    std::ifstream status(fmt::format("/proc/{}/status", pid));
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stol(line.substr(6));
    return 0;
}

struct Checkout
{
    bool ok = false;
    double seconds = 0;
    uint64_t checkedOutBytes = 0; // the file the check-out left in the repository
    long readyKiB = 0;            // the host's peak before the request
    long peakKiB = 0;             // over its whole life
    double cpuSeconds = 0;        // the host's processor time over its whole life
    std::string reply;
};

// One host with a home of its own, one RetirarPagina of the page, then the host stops.
Checkout CheckOutInHost(const fs::path& root, uint16_t serverPort, int page, const std::string& name)
{
    const fs::path home = root / name;
    fs::create_directories(home / "config");
    const uint16_t port = FreePort();
    std::ofstream(home / "config" / "TarvoClient.cfg")
        << fmt::format("[HOST]\nHost=127.0.0.1\nPort={}\nLocalPort1={}\n", serverPort, port);
    std::ofstream(home / "session.ini") << "[Session]\nUserId=2\nSessionId=8\nLoginName=bench\nMode=server\n";
    const std::vector<std::pair<std::string, std::string>> environment{
        {"HOME", home.string()}, {"XDG_CONFIG_HOME", (home / "config").string()}};
    const auto companion = [&](std::vector<std::string> arguments)
    {
        arguments.insert(arguments.begin(),
                         {TARVO_COMPANION, "--port", std::to_string(port), "--timeout", "600"});
        Child child = Child::Start(arguments, home / "companion.out", environment);
        return child.Wait().status;
    };

    Checkout c;
    Child host = Child::Start({TARVO_HOST, "--headless", "--session", (home / "session.ini").string()},
                              home / "host.out", environment);
    const auto deadline = Clock::now() + std::chrono::seconds(60);
    while (companion({"AreYouReady"}) != 0)
    {
        if (Clock::now() > deadline)
        {
            fmt::print("the host did not come up:\n{}\n", ReadFile(home / "host.out"));
            host.Stop();
            return c;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // The service answers AreYouReady from its own thread while the host may still be starting
    // up; an order is answered only once the host's main thread runs orders, so one with nothing
    // to do (no document is open) waits for the start-up to end.
    companion({"GetInfoCurDoc"});
    c.readyKiB = PeakKiB(host.pid);
    const auto start = Clock::now();
    c.ok = companion({"RetirarPagina", "--layout", "--content", "--page", std::to_string(page)}) == 0;
    c.seconds = Seconds(Clock::now() - start);
    c.reply = ReadFile(home / "companion.out");
    const Child::End end = host.Stop();
    c.peakKiB = end.peakKiB;
    c.cpuSeconds = end.cpuSeconds;
    // The check-out left the file in the host user's repository.
    std::error_code ignored;
    for (const auto& entry :
         fs::recursive_directory_iterator(home / "Tarvo-LOCAL" / "bench" / "Paginas", ignored))
        if (entry.is_regular_file())
            c.checkedOutBytes += entry.file_size();
    if (!c.ok)
        fmt::print("host output:\n{}\n", ReadFile(home / "host.out"));
    return c;
}

int Run(uint64_t megabytes)
{
    const fs::path root = fs::temp_directory_path() / fmt::format("tarvo-checkout-bench-{}", ::getpid());
    const fs::path sizes = root / "sizes";
    fs::create_directories(sizes / "files");
    const uint64_t large = megabytes << 20;
    {
        juce::ScopedJuceInitialiser_GUI juce;
        host::Session session;
        MakeDocument(session.GetApplication(), sizes / "files" / kLargeFile, large);
        MakeDocument(session.GetApplication(), sizes / "files" / kSmallFile, kSmallBytes);
    }
    // The records again, so that they name these files rather than the fixture's own.
    fs::create_directories(sizes / "documents");
    for (const char* record : {"100.xml", "101.xml"})
        fs::copy_file(fs::path(TARVO_DEMO_FIXTURE) / "documents" / record, sizes / "documents" / record);
    const uint64_t largeFile = fs::file_size(sizes / "files" / kLargeFile);
    const uint64_t smallFile = fs::file_size(sizes / "files" / kSmallFile);
    LargeFileTimes gigabyte;
    {
        juce::ScopedJuceInitialiser_GUI juce;
        host::Session session;
        gigabyte = TimeLargeFile(session.GetApplication(), sizes / "files" / kLargeFile,
                                 static_cast<int>((1024 + megabytes - 1) / megabytes), root / "gigabyte.tdoc",
                                 sizes / "files" / kSmallFile);
        fs::remove(root / "gigabyte.tdoc");
    }

    Child server = Child::Start({TARVO_CONTENT_SERVER, "--port", "0", "--fixture", TARVO_DEMO_FIXTURE,
                                 "--fixture", TARVO_DEMO_FIXTURE_FILES, "--fixture", sizes.string()},
                                root / "server.out");
    Child http = Child::Start({"python3", "-u", "-m", "http.server", "--bind", "127.0.0.1", "--directory",
                               (sizes / "files").string(), "0"},
                              root / "http.out");
    const std::string listening = WaitForLine(root / "server.out", "listening on ");
    const std::string serving = WaitForLine(root / "http.out", "Serving HTTP");
    if (listening.empty() || serving.empty())
    {
        fmt::print("could not start the servers\n");
        return 1;
    }
    const auto serverPort = static_cast<uint16_t>(std::stoi(listening.substr(listening.rfind(':') + 1)));
    const size_t portAt = serving.find("port ") + 5;
    const std::string url =
        fmt::format("http://127.0.0.1:{}/{}", std::stoi(serving.substr(portAt)), kLargeFile);

    // Each timed transfer starts with nothing left to write of the one before.
    ::sync();
    Checkout small = CheckOutInHost(root, serverPort, kSmallPage, "small");
    ::sync();
    Checkout big = CheckOutInHost(root, serverPort, kLargePage, "large");
    // Saved with the check-out's records: a little larger than the server's file.
    small.ok = small.ok && small.checkedOutBytes >= smallFile;
    big.ok = big.ok && big.checkedOutBytes >= largeFile;
    ::sync();
    const double curl = CurlSeconds(url, root / "curl.bin", root / "curl.out");
    // The floor of a download that survives a power cut, as the check-out's does: curl's, then the
    // flush of its file.
    const double flush = bench::FsyncSeconds(root / "curl.bin");
    const double durable = curl + flush;

    const auto print = [](const std::string& what, uint64_t bytes, const Checkout& c)
    {
        fmt::print("  {:30} {:7.3f} s {:7.1f} MB/s  host peak {:6.1f} MB (ready {:5.1f} MB), host busy "
                   "{:5.2f} s{}\n",
                   what, c.seconds, static_cast<double>(bytes) / (1 << 20) / c.seconds,
                   static_cast<double>(c.peakKiB) / 1024, static_cast<double>(c.readyKiB) / 1024,
                   c.cpuSeconds, c.ok ? "" : "  FAILED:\n" + c.reply);
    };
    fmt::print(
        "Check-out of one page, tarvo-companion -> tarvo-host -> tarvo-content-server, request to reply:\n");
    print(fmt::format("document of {:.1f} MB", static_cast<double>(smallFile) / (1 << 20)), smallFile, small);
    print(fmt::format("document of {:.1f} MB", static_cast<double>(largeFile) / (1 << 20)), largeFile, big);
    fmt::print("  {:34} {:7.3f} s {:8.1f} MB/s\n",
               fmt::format("curl, {:.1f} MB from http.server", static_cast<double>(largeFile) / (1 << 20)),
               curl, static_cast<double>(largeFile) / (1 << 20) / curl);
    fmt::print("  {:34} {:7.3f} s {:8.1f} MB/s (the flush {:.3f} s)\n", "curl, then fsync of its file",
               durable, static_cast<double>(largeFile) / (1 << 20) / durable, flush);
    fmt::print("  check-out / curl time: {:.2f} (goal: at most 1.3)\n", big.seconds / curl);
    fmt::print("  check-out / durable floor (curl and fsync): {:.2f} (goal: at most 1.2)\n",
               big.seconds / durable);
    fmt::print("  host peak, large / small document: {:.2f} (goal: about 1)\n",
               static_cast<double>(big.peakKiB) / static_cast<double>(small.peakKiB));
    fmt::print("A document of {:.1f} MB in the host, in one process:\n", gigabyte.bytes / (1 << 20));
    fmt::print("  {:30} {:7.3f} s {:7.1f} MB/s\n", "written whole (save as)", gigabyte.writeWhole,
               gigabyte.bytes / (1 << 20) / gigabyte.writeWhole);
    fmt::print("  {:30} {:7.3f} s\n", "saved after a one-box edit", gigabyte.saveOneEdit);
    fmt::print("  save after one edit / written whole: {:.3f} % (goal: under 1 %)\n",
               100 * gigabyte.saveOneEdit / gigabyte.writeWhole);
    fmt::print("  {:30} {:7.4f} s\n", "opened", gigabyte.openLarge);
    fmt::print("  {:30} {:7.4f} s\n",
               fmt::format("opened, {:.1f} MB document", static_cast<double>(smallFile) / (1 << 20)),
               gigabyte.openSmall);
    fmt::print("  open time, large / small document: {:.2f} (goal: about 1)\n",
               gigabyte.openLarge / gigabyte.openSmall);

    http.Stop();
    server.Stop();
    // TARVO_BENCH_KEEP=1 keeps the hosts' homes (their logs, the checked-out files) to look at.
    if (std::getenv("TARVO_BENCH_KEEP") == nullptr)
        fs::remove_all(root);
    else
        fmt::print("kept {}\n", root.string());
    return big.ok && small.ok ? 0 : 1;
}
} // namespace

int main(int argc, char** argv)
{
    uint64_t megabytes = 100;
    if (argc > 1)
        megabytes = std::strtoull(argv[1], nullptr, 10);
    ::signal(SIGPIPE, SIG_IGN);
    return Run(megabytes);
}
