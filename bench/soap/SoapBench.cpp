// tarvo_soap_bench: what the SOAP bindings cost. Prints its measurements; see bench/README.md.
//
//  1. serialising and parsing an ExecCommand request of 10,000 mixed items, and its size on the
//     wire with and without deflate;
//  2. the loopback round trip of a small ExecCommand against the in-process stand-in server;
//  3. a 200 MB DIME download from the stand-in server run as a process, its throughput and the
//     client's peak memory (and the same for a smaller file, to show the peak does not follow the
//     size), beside curl fetching the same file from `python3 -m http.server` on loopback.
#include "bench/support/BenchProcess.h"
#include "bench/support/SoapContext.h"
#include "common/TextConversions.h"
#include "soap/access/SoapClientTransport.h"
#include "soap/access/SoapUserContext.h"
#include "soap/bindings/SoapBindings.h"
#include "soapKivraSSvrProxy.h"
#include "tools/content-server/ContentServer.h"
#include "tools/content-server/WireItem.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fmt/format.h>

namespace
{
using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

double Seconds(Clock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

// The kind of item follows from i modulo 10, so a count of 10,000 gives 1,000 of each kind in a
// fixed order, the same on every run. The nested array of case 7 counts as one item, which keeps
// the outer array at exactly count elements.
WireItem MixedItems(int count)
{
    std::vector<WireItem> items;
    for (int i = 0; i < count; ++i)
    {
        switch (i % 10)
        {
        case 0:
            items.push_back(WireItem::Int(i));
            break;
        case 1:
            items.push_back(WireItem::String(L"Título de la página " + std::to_wstring(i)));
            break;
        case 2:
            items.push_back(WireItem::Double(i * 0.25));
            break;
        case 3:
            // Here i is 3, 13, 23, 33 and so on, so one value in three is true: 3 and 33 are, 13
            // and 23 are not.
            items.push_back(WireItem::Bool(i % 3 == 0));
            break;
        case 4:
            items.push_back(WireItem::DateTime("2024-05-01T10:30:00Z"));
            break;
        case 5:
            items.push_back(WireItem::CString("narrow text"));
            break;
        case 6:
            items.push_back(WireItem::Empty());
            break;
        case 7:
            items.push_back(
                WireItem::Array({WireItem::Int(i), WireItem::Int(i + 1), WireItem::String(L"x")}));
            break;
        case 8:
            // The cast keeps the low eight bits of i: 8 gives sixteen bytes of value 8, and 258
            // gives sixteen of value 2. At 768 they are zero bytes, which the count-and-character
            // constructor stores like any other.
            items.push_back(WireItem::Base64(std::string(16, static_cast<char>(i))));
            break;
        default:
            // Most sevenths have no short decimal form (9 / 7 is 1.2857...), unlike the quarters
            // of case 2, so these items exercise the longer number texts.
            items.push_back(WireItem::Float(static_cast<float>(i) / 7.0f));
            break;
        }
    }
    return WireItem::Array(std::move(items));
}

// The request envelope as the proxy writes it.
std::string WriteRequest(norlas__CRequest& request, bool deflate)
{
    // The context is local, so setting it up and tearing it down is part of every timed round.
    SoapContext context;
    std::ostringstream out;
    context.soap->os = &out;
    if (deflate)
    {
        // The output mode has to be set before soap_begin_send, which takes it over for the
        // message and prepares the compressor. SOAP_ZLIB_DEFLATE then selects the deflate format,
        // not gzip.
        soap_set_omode(context.soap, SOAP_ENC_ZLIB);
        context.soap->zlib_out = SOAP_ZLIB_DEFLATE;
    }
    nskivra__ExecCommand call;
    call.command = &request;
    context.soap->encodingStyle = "";
    soap_begin_send(context.soap);
    // gSOAP writes in two passes: this one walks the data and notes pointers that are shared, and
    // the put call below writes the elements using those notes.
    soap_serialize_nskivra__ExecCommand(context.soap, &call);
    soap_envelope_begin_out(context.soap);
    soap_body_begin_out(context.soap);
    soap_put_nskivra__ExecCommand(context.soap, &call, "nskivra:ExecCommand", "");
    soap_body_end_out(context.soap);
    soap_envelope_end_out(context.soap);
    // Flushes what gSOAP still holds in its buffer and finishes the deflate stream, so the string
    // may be taken from out only after this call.
    soap_end_send(context.soap);
    return out.str();
}

// Returns the number of items in the outer parameter array, or -1 when the message does not parse
// or carries no parameters. The parsed objects belong to the local context, so a plain count is
// handed back and no pointer into them.
int ReadRequest(const std::string& xml)
{
    SoapContext context;
    std::istringstream in(xml);
    context.soap->is = &in;
    nskivra__ExecCommand call;
    // Sets the fields to their defaults, so that a command element absent from the message shows
    // up as a null pointer in the final check.
    soap_default_nskivra__ExecCommand(context.soap, &call);
    // The calls must run in the order of the message, and the first failure stops the chain
    // because || does not evaluate the rest.
    if (soap_begin_recv(context.soap) || soap_envelope_begin_in(context.soap) ||
        soap_recv_header(context.soap) || soap_body_begin_in(context.soap) ||
        !soap_get_nskivra__ExecCommand(context.soap, &call, "nskivra:ExecCommand", nullptr) ||
        soap_body_end_in(context.soap) || soap_envelope_end_in(context.soap) || soap_end_recv(context.soap))
        return -1;
    return call.command != nullptr && call.command->mParams != nullptr ? call.command->mParams->__sizeitem
                                                                       : -1;
}

void SerialisationBench()
{
    constexpr int kItems = 10000;
    constexpr int kRounds = 20;
    norlas__CRequest request;
    request.mCommandType = 75;
    // Built once, ahead of the clock, so making the items is not counted as serialising.
    request.mParams = MakeSoapArray(nullptr, MixedItems(kItems));
    request.SetClientVersion("6.1.16");

    // Lives outside the loop because the last round's text is what the parse loop reads and what
    // the size is taken from.
    std::string xml;
    auto start = Clock::now();
    for (int i = 0; i < kRounds; ++i)
        xml = WriteRequest(request, false);
    // The mean of one round: 0.5 s for 20 rounds gives 0.025, printed as 25.00 ms.
    const double write = Seconds(Clock::now() - start) / kRounds;

    // Printed with the results as a check: it should equal kItems, and -1 means the request could
    // not be read back.
    int parsed = 0;
    start = Clock::now();
    for (int i = 0; i < kRounds; ++i)
        parsed = ReadRequest(xml);
    const double read = Seconds(Clock::now() - start) / kRounds;

    // Done once and untimed, since just its size is wanted.
    const std::string deflated = WriteRequest(request, true);
    fmt::print("ExecCommand request of {} mixed items ({} read back):\n", kItems, parsed);
    fmt::print("  serialise        {:8.2f} ms\n", write * 1e3);
    fmt::print("  parse            {:8.2f} ms\n", read * 1e3);
    fmt::print("  bytes            {:8} plain, {} deflated ({:.1f}%)\n", xml.size(), deflated.size(),
               100.0 * static_cast<double>(deflated.size()) / static_cast<double>(xml.size()));
}

void RoundTripBench()
{
    constexpr int kCalls = 2000;
    ContentServer server{{}};
    // The handler sends the parameters back as the answer's data. Its number, 1, must match the
    // mCommandType set in the loop below.
    server.SetHandler(1, [](const RecordedRequest& r, ScriptedReply& reply, FixtureStore&)
                      { reply.data = r.params; });
    server.Start();
    // The proxy keeps a bare pointer to these characters, so the string is declared before it and
    // outlives it.
    const std::string endpoint = server.Endpoint();
    // Chunked transfer in both directions lets a message go out without its length being worked
    // out beforehand.
    KivraSSvrProxy proxy(SOAP_IO_CHUNK, SOAP_IO_CHUNK);
    SoapClientTransport::Configure(&proxy, {});
    proxy.soap_endpoint = endpoint.c_str();
    proxy.soap_header(1, true, 1);

    std::vector<double> times;
    for (int i = 0; i < kCalls; ++i)
    {
        norlas__CRequest request;
        request.mCommandType = 1;
        request.mParams =
            MakeSoapArray(nullptr, WireItem::Array({WireItem::Int(i), WireItem::String(L"ping")}));
        norlas__CResponseData* response = nullptr;
        // The clock starts after the request is built and is read before the clean-up below, so a
        // sample covers the call alone.
        const auto start = Clock::now();
        if (proxy.ExecCommand(&request, response) != SOAP_OK)
        {
            // The first failure ends this benchmark without figures, and main goes on to the next
            // one.
            fmt::print("round trip failed: {}\n", proxy.soap_fault_string());
            return;
        }
        times.push_back(Seconds(Clock::now() - start));
        // Frees the objects deserialised for this call, so response must not be used after it.
        // Without it they would pile up over 2,000 calls.
        proxy.destroy();
        server.ClearRequests();
    }
    // The percentiles are picked by position, which needs ascending order: with 2,000 samples the
    // median is element 1000 and the 99th percentile element 1980.
    std::sort(times.begin(), times.end());
    fmt::print("Loopback round trip of a small ExecCommand ({} calls, a connection each):\n", kCalls);
    fmt::print("  median {:.0f} us, 99th percentile {:.0f} us\n", times[times.size() / 2] * 1e6,
               times[times.size() * 99 / 100] * 1e6);
}

// A child process whose standard output is read line by line.
struct Child
{
    pid_t pid = -1;
    // The read end of the child's pipe, open from Start until Stop closes it.
    int output = -1;

    // Runs the program with standard output and error joined in one pipe, so WaitFor sees a line
    // from either. The arguments are taken by value because execvp wants writable character
    // pointers.
    static Child Start(std::vector<std::string> arguments)
    {
        int pipeEnds[2];
        if (::pipe(pipeEnds) != 0)
            std::exit(1);
        Child child;
        child.pid = ::fork();
        if (child.pid == 0)
        {
            ::dup2(pipeEnds[1], STDOUT_FILENO);
            ::dup2(pipeEnds[1], STDERR_FILENO);
            std::vector<char*> argv;
            for (auto& argument : arguments)
                argv.push_back(argument.data());
            // execvp finds the end of the list by this null pointer.
            argv.push_back(nullptr);
            ::execvp(argv[0], argv.data());
            ::_exit(127);
        }
        ::close(pipeEnds[1]);
        // The parent has closed its own write end by now, so when the child exits, even from a
        // failed execvp, reading gives end of file and WaitFor returns at once.
        child.output = pipeEnds[0];
        return child;
    }

    // The first line that contains the given text (waiting up to 30 seconds), or empty.
    std::string WaitFor(const std::string& text)
    {
        std::string line;
        const auto deadline = Clock::now() + std::chrono::seconds(30);
        while (Clock::now() < deadline)
        {
            // Waits at most a second at a time, so the deadline is looked at again even when the
            // child prints nothing.
            pollfd wait{output, POLLIN, 0};
            char c = 0;
            if (::poll(&wait, 1, 1000) <= 0)
                continue;
            // End of file or an error: no further line can come, so there is no point in waiting
            // out the deadline.
            if (::read(output, &c, 1) != 1)
                return {};
            // Reading single bytes leaves whatever follows the matching line in the pipe. A line
            // is compared once its newline arrives, and is returned without it.
            if (c != '\n')
            {
                line.push_back(c);
                continue;
            }
            if (line.find(text) != std::string::npos)
                return line;
            line.clear();
        }
        return {};
    }

    // Asks the child to end, then blocks until it has, which also reaps it, and closes the pipe
    // last.
    void Stop()
    {
        ::kill(pid, SIGTERM);
        ::waitpid(pid, nullptr, 0);
        ::close(output);
    }
};

// Crosses a pipe as raw bytes from the forked child to its parent, so it must stay free of
// pointers, strings and other owning members.
struct Download
{
    bool ok = false;
    double seconds = 0;
    long peakKiB = 0;
    uint64_t bytes = 0;
};

// One download in a child process, so its peak memory is its own.
Download DownloadInChild(const std::string& endpoint, int32_t command, bool compressedAnswer,
                         const fs::path& target)
{
    int result[2];
    if (::pipe(result) != 0)
        std::exit(1);
    const pid_t pid = ::fork();
    if (pid == 0)
    {
        ::close(result[0]);
        KivraSSvrProxy proxy(SOAP_IO_CHUNK, SOAP_IO_CHUNK);
        SoapClientTransport::Configure(&proxy, {});
        proxy.soap_endpoint = endpoint.c_str();
        proxy.soap_header(1, compressedAnswer, 1);
        SoapUserContext transfer;
        transfer.SetTargetFolder(PathToWide(target));
        // gSOAP's user pointer is how callbacks reach the transfer's state, so it is set before
        // the call and transfer must live until the call returns.
        proxy.user = &transfer;
        norlas__CRequest request;
        request.mCommandType = command;
        norlas__CResponseData* response = nullptr;
        const auto start = Clock::now();
        Download d;
        // An error raised by the server can arrive in a well-formed answer, so a successful call
        // is not enough: the answer must exist and hold no mError.
        d.ok = proxy.ExecCommand(&request, response) == SOAP_OK && response != nullptr &&
               response->mError == nullptr;
        d.seconds = Seconds(Clock::now() - start);
        d.bytes = transfer.GetBytesTransferred();
        if (!d.ok)
            fmt::print("download failed: {}\n", proxy.soap_fault_string() ? proxy.soap_fault_string() : "");
        // Written before _exit, which flushes no stdio buffers, so output the parent had buffered
        // at the fork does not appear twice.
        [[maybe_unused]] auto written = ::write(result[1], &d, sizeof d);
        ::_exit(0);
    }
    ::close(result[1]);
    // If the child dies before writing, the read meets end of file and the defaults stay: ok is
    // false and the row is marked FAILED.
    Download d;
    [[maybe_unused]] auto read = ::read(result[0], &d, sizeof d);
    ::close(result[0]);
    rusage usage{};
    int status = 0;
    ::wait4(pid, &status, 0, &usage);
    // wait4 reports on this one child, where the usage of all children would give the largest peak
    // so far. Linux counts ru_maxrss in KiB.
    d.peakKiB = usage.ru_maxrss;
    return d;
}

// Times curl from before the fork, so its start-up is included. With -f an HTTP error makes curl
// exit with a non-zero status, which gives -1 here, as does a curl that cannot be run.
double CurlSeconds(const std::string& url, const fs::path& output)
{
    const auto start = Clock::now();
    const pid_t pid = ::fork();
    if (pid == 0)
    {
        ::execlp("curl", "curl", "-s", "-f", "-o", output.c_str(), url.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    const double seconds = Seconds(Clock::now() - start);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? seconds : -1;
}

void DownloadBench(const std::string& serverProgram, uint64_t megabytes)
{
    // The process id in the name keeps runs at the same time out of each other's folders.
    const fs::path root = fs::temp_directory_path() / fmt::format("tarvo-soap-bench-{}", ::getpid());
    const fs::path fixture = root / "fixture";
    fs::create_directories(fixture / "files");
    fs::create_directories(fixture / "script");
    fs::create_directories(root / "received");
    // Shifting by 20 turns MiB into bytes: 20 becomes 20,971,520 and the default 200 becomes
    // 209,715,200.
    const uint64_t small = 20ull << 20;
    const uint64_t large = megabytes << 20;
    bench::WriteRandomFile(fixture / "files" / "small.bin", small);
    // Random bytes hardly compress, so the run that asks for a compressed answer still has about
    // the full size to carry.
    bench::WriteRandomFile(fixture / "files" / "large.bin", large);
    // The number names the script file and is the command type passed to DownloadInChild below: 1
    // for the small file, 2 for the large one.
    for (const auto& [type, name] : {std::pair{1, "small.bin"}, std::pair{2, "large.bin"}})
    {
        std::ofstream script(fixture / "script" / fmt::format("{}.xml", type));
        script << "<answer xmlns:norlas=\"http://tempuri.org/norlas.xsd\" "
                  "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"><mData xsi:type=\"norlas:array\">"
                  "<item xsi:type=\"norlas:attachedDataFile\"><mName>"
               << name << "</mName></item></mData></answer>\n";
    }

    // Port 0 lets the system pick a free port, so the real one has to be read from the line the
    // server prints.
    Child server = Child::Start({serverProgram, "--port", "0", "--fixture", fixture.string()});
    const std::string listening = server.WaitFor("listening on ");
    // Without -u Python would buffer its output to a pipe, and the awaited line could be held
    // back.
    Child http = Child::Start({"python3", "-u", "-m", "http.server", "--bind", "127.0.0.1", "--directory",
                               (fixture / "files").string(), "0"});
    const std::string serving = http.WaitFor("Serving HTTP");
    if (listening.empty() || serving.empty())
    {
        fmt::print("could not start the servers\n");
        return;
    }
    const std::string endpoint = listening.substr(listening.find("http"));
    const size_t portAt = serving.find("port ") + 5;
    const std::string url = fmt::format("http://127.0.0.1:{}/large.bin", std::stoi(serving.substr(portAt)));

    // The transfers run one after another, so they do not compete for the processor or the disk.
    const Download smallDownload = DownloadInChild(endpoint, 1, false, root / "received");
    const Download largeDownload = DownloadInChild(endpoint, 2, false, root / "received");
    const Download compressed = DownloadInChild(endpoint, 2, true, root / "received");
    const double curl = CurlSeconds(url, root / "curl.bin");
    // Compares sizes, not content.
    const bool identical = fs::file_size(root / "received" / "large.bin") == large;

    // The speed uses the expected size and the time: 209,715,200 bytes in 0.5 s is 400.0 MB/s. A
    // row is also marked FAILED when the call succeeded but the transferred byte count differs.
    const auto print = [](const char* what, uint64_t bytes, const Download& d)
    {
        fmt::print("  {:34} {:7.3f} s {:8.1f} MB/s  peak {:6.1f} MB{}\n", what, d.seconds,
                   static_cast<double>(bytes) / (1 << 20) / d.seconds, static_cast<double>(d.peakKiB) / 1024,
                   d.ok && d.bytes == bytes ? "" : "  FAILED");
    };
    fmt::print("DIME download from tarvo-content-server on loopback, streamed to disk:\n");
    // The temporary string lives until the end of the full expression, so its c_str() stays valid
    // during print.
    print(fmt::format("{} MB", small >> 20).c_str(), small, smallDownload);
    print(fmt::format("{} MB", large >> 20).c_str(), large, largeDownload);
    print(fmt::format("{} MB, compressed answer asked", large >> 20).c_str(), large, compressed);
    fmt::print("  {:34} {:7.3f} s {:8.1f} MB/s\n",
               fmt::format("curl, {} MB from python http.server", large >> 20), curl,
               static_cast<double>(large) / (1 << 20) / curl);
    // A ratio of 0.6 s to 0.4 s prints as 1.50. The goal is printed for the reader and does not
    // affect the exit status.
    fmt::print("  download / curl time: {:.2f} (goal: at most 1.5); received size {}\n",
               largeDownload.seconds / curl, identical ? "matches" : "DIFFERS");

    // Both servers have ended when Stop returns, so the folder they serve from can be removed.
    http.Stop();
    server.Stop();
    fs::remove_all(root);
}
} // namespace

int main(int argc, char** argv)
{
    // The large file's size in MiB, replaced by the first argument; strtoull gives 0 for text that
    // is not a number.
    uint64_t megabytes = 200;
    if (argc > 1)
        megabytes = std::strtoull(argv[1], nullptr, 10);
    ::signal(SIGPIPE, SIG_IGN);
    // SIGPIPE is already ignored at this point, so writing to a closed connection returns an error
    // and does not end the benchmark.
    SerialisationBench();
    RoundTripBench();
    DownloadBench(TARVO_CONTENT_SERVER, megabytes);
    return 0;
}
