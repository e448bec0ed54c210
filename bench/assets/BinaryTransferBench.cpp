// tarvo_binary_transfer_bench [MEGABYTES]: a binary asset of MEGABYTES (default 300) random bytes,
// not an image, imported to tarvo-content-server run as a process the way the import dialog sends
// it, then checked out into the repository the way the binaries list's edit action does (its
// editing application a no-op). Each import and each check-out runs in a client process of its
// own, so its peak memory is its own; the same runs with a 30 MB file show whether the peak follows
// the size. Beside them, curl fetches the large file from python's http.server on loopback.
// Prints its measurements; see bench/README.md.
#include "bench/support/BenchProcess.h"
#include "bench/support/FixtureServer.h"
#include "bench/support/PluginSession.h"

#include "common/TarvoClientConfig.h"
#include "common/TextConversions.h"
#include "commonVrell/repository/KivraRepositorioLocal.h"
#include "soap/records/SOBase.h"
#include "ui/assets/TarvoBinaryActions.h"
#include "ui/items/TarvoItem.h"
#include "ui/items/kinds/TarvoItemBinary.h"

#include <juce_events/juce_events.h>
#include <xercesc/util/PlatformUtils.hpp>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>

#include <signal.h>

#include <fmt/format.h>

namespace fs = std::filesystem;

namespace
{
using Clock = std::chrono::steady_clock;
constexpr uint64_t kSmallBytes = 30ull << 20;
constexpr const char* kResult = "result ";

// A client of the plug-in against the configured server: its session, the login data attached.
// The run answers a number (the binary's id, the checked-out file's size; 0 for failure) and is
// timed; both go to standard output on the result line.
int RunClient(const std::function<uint64_t()>& run)
{
    juce::ScopedJuceInitialiser_GUI juce;
    xercesc::XMLPlatformUtils::Initialize();
    uint64_t answer = 0;
    double seconds = 0;
    {
        bench::PluginSession plugin;
        const auto start = Clock::now();
        answer = run();
        seconds = bench::Seconds(Clock::now() - start);
    }
    xercesc::XMLPlatformUtils::Terminate();
    fmt::print("{}{} {}\n", kResult, answer, seconds);
    return answer > 0 ? 0 : 1;
}

// What the import dialog sends for a new binary whose file is both editable and exchange file.
uint64_t Import(const fs::path& file)
{
    const std::wstring path = PathToWide(file);
    return static_cast<uint64_t>(
        DAMImportBinaries(PathToWide(file.filename()), path, 1, 0, true, 0, kNoTransaction, 0));
}

// The binaries list's edit action on the binary: check-out into the repository, then its editing
// application (here /bin/true) on the file. The size of the file it left there.
uint64_t CheckOut(int32_t id, const std::string& fileName)
{
    TarvoClientConfig::Instance().SetDefaultApp(PathToWide(fs::path(fileName).extension()).substr(1),
                                                L"/bin/true");
    SOBase record(16, nullptr, 16);
    SetIntItem(record.GetArray(), 1, id);
    SetTextItem(record.GetArray(), 3, PathToWide(fs::path(fileName).stem()));
    SetTextItem(record.GetArray(), 5, Utf8ToWide(fileName));
    TarvoItem* item = TarvoItem::Create(record, false);
    const bool ok = DAMEditBinary(dynamic_cast<TarvoItemBinary*>(item), false, false, -1, nullptr);
    item->Release();
    const fs::path local =
        WideToPath(KivraRepositorioLocal::ForCurrentUser().GetBinariesPath(false)) / fileName;
    std::error_code missing;
    return ok ? fs::file_size(local, missing) : 0;
}

struct Run
{
    bool ok = false;
    uint64_t answer = 0;
    double seconds = 0;
    long peakKiB = 0;
};

// This program again as one client, for its own peak memory.
Run RunInChild(const fs::path& root, const std::vector<std::string>& arguments, const std::string& name)
{
    std::vector<std::string> command{fs::read_symlink("/proc/self/exe").string()};
    command.insert(command.end(), arguments.begin(), arguments.end());
    bench::Child child = bench::Child::Start(command, root / (name + ".out"));
    const bench::Child::End end = child.Wait();
    Run run;
    run.peakKiB = end.peakKiB;
    const std::string output = bench::ReadFile(root / (name + ".out"));
    const size_t at = output.rfind(kResult);
    if (at != std::string::npos)
        std::istringstream(output.substr(at + std::string(kResult).size())) >> run.answer >> run.seconds;
    run.ok = end.status == 0 && run.answer > 0;
    if (!run.ok)
        fmt::print("{} failed:\n{}\n", name, output);
    return run;
}

struct Transfer
{
    Run import;
    Run checkOut;
};

Transfer ImportAndCheckOut(const fs::path& root, const fs::path& file)
{
    const std::string name = file.filename().string();
    Transfer t;
    t.import = RunInChild(root, {"--import", file.string()}, "import-" + name);
    if (t.import.ok)
        t.checkOut =
            RunInChild(root, {"--check-out", std::to_string(t.import.answer), name}, "check-out-" + name);
    t.checkOut.ok = t.checkOut.ok && t.checkOut.answer == fs::file_size(file);
    return t;
}

int Bench(uint64_t megabytes)
{
    const fs::path root =
        fs::temp_directory_path() / fmt::format("tarvo-binary-transfer-bench-{}", ::getpid());
    fs::create_directories(root / "files");
    const uint64_t large = megabytes << 20;
    bench::WriteRandomFile(root / "files" / "small.dat", kSmallBytes);
    bench::WriteRandomFile(root / "files" / "large.dat", large);

    auto server = bench::StartFixtureServer(TARVO_CONTENT_SERVER, root, {TARVO_DEMO_FIXTURE});
    auto http = bench::ServeOverHttp(root / "files", root / "http.out");
    if (!server || !http)
    {
        fmt::print("could not start the servers\n");
        return 1;
    }
    const Transfer small = ImportAndCheckOut(root, root / "files" / "small.dat");
    const Transfer big = ImportAndCheckOut(root, root / "files" / "large.dat");
    const double curl = bench::CurlSeconds(fmt::format("http://127.0.0.1:{}/large.dat", http->port),
                                           root / "curl.dat", root / "curl.out");

    const auto print = [](const std::string& what, uint64_t bytes, const Run& r)
    {
        fmt::print("  {:28} {:7.3f} s {:7.1f} MB/s  client peak {:6.1f} MB{}\n", what, r.seconds,
                   static_cast<double>(bytes) / (1 << 20) / r.seconds, static_cast<double>(r.peakKiB) / 1024,
                   r.ok ? "" : "  FAILED");
    };
    const auto ratio = [](long a, long b) { return static_cast<double>(a) / static_cast<double>(b); };
    fmt::print("Binary asset, not an image, plug-in client -> tarvo-content-server process on loopback:\n");
    print(fmt::format("import, {} MB", kSmallBytes >> 20), kSmallBytes, small.import);
    print(fmt::format("import, {} MB", megabytes), large, big.import);
    print(fmt::format("check-out, {} MB", kSmallBytes >> 20), kSmallBytes, small.checkOut);
    print(fmt::format("check-out, {} MB", megabytes), large, big.checkOut);
    fmt::print("  {:28} {:7.3f} s {:7.1f} MB/s\n", fmt::format("curl, {} MB from http.server", megabytes),
               curl, static_cast<double>(large) / (1 << 20) / curl);
    const double checkOutToCurl = big.checkOut.seconds / curl;
    const double importPeak = ratio(big.import.peakKiB, small.import.peakKiB);
    const double checkOutPeak = ratio(big.checkOut.peakKiB, small.checkOut.peakKiB);
    fmt::print("  check-out / curl time: {:.2f} (goal: at most 1.5)\n", checkOutToCurl);
    fmt::print("  client peak, {} MB / {} MB: import {:.3f}, check-out {:.3f} (goal: at most 1.10)\n",
               megabytes, kSmallBytes >> 20, importPeak, checkOutPeak);

    http->child.Stop();
    server->Stop();
    fs::remove_all(root);
    const bool ok = small.import.ok && small.checkOut.ok && big.import.ok && big.checkOut.ok;
    return ok && curl > 0 && checkOutToCurl <= 1.5 && importPeak <= 1.10 && checkOutPeak <= 1.10 ? 0 : 1;
}
} // namespace

int main(int argc, char** argv)
{
    ::signal(SIGPIPE, SIG_IGN);
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "--import" && argc == 3)
        return RunClient([file = fs::path(argv[2])] { return Import(file); });
    if (mode == "--check-out" && argc == 4)
        return RunClient([id = std::atoi(argv[2]), name = std::string(argv[3])]
                         { return CheckOut(id, name); });
    return Bench(argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 300);
}
