// The thumbnail worker's downloads beside curl: 1,000 binaries with a 20 KB thumbnail each, served
// by tarvo-content-server run as a process, are fetched by the worker as the plug-in runs it
// (started on the message thread, one server call per binary) while the message thread runs the
// host's idle cycles every 20 ms as the runner does; then curl fetches the same 1,000 files one by
// one from python's http.server on loopback. Best of three worker runs.
#include "bench/views/ThumbnailFetch.h"

#include "bench/support/BenchProcess.h"
#include "bench/support/FixtureServer.h"
#include "bench/support/PluginSession.h"

#include "common/TextConversions.h"
#include "commonVrell/repository/KivraRepositorioLocal.h"
#include "soap/records/SOBase.h"
#include "soap/records/ServerObjects.h"
#include "tools/content-server/FixtureStore.h"
#include "tools/content-server/WireRecord.h"
#include "ui/items/TarvoItem.h"
#include "ui/views/ThumbnailDownloader.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include <fmt/format.h>

namespace fs = std::filesystem;

namespace
{
using Clock = std::chrono::steady_clock;

constexpr int kBinaries = 1000;
constexpr int32_t kFirstId = 900001;
constexpr uint64_t kThumbnailBytes = 20 * 1024;
constexpr int kIdlePeriodMs = 20;
constexpr double kLateMs = 20;
constexpr auto kRunLimit = std::chrono::minutes(2);

std::string ThumbnailName(int32_t id)
{
    return fmt::format("thumb-{}.jpg", id);
}

// The binaries' records, each naming its thumbnail, and the thumbnails in files/.
void WriteBinaries(const fs::path& fixture)
{
    fs::create_directories(fixture / "objects" / "Binary");
    fs::create_directories(fixture / "files");
    for (int32_t id = kFirstId; id < kFirstId + kBinaries; ++id)
    {
        WireItem binary = wire::NewRecord(16);
        wire::Put(binary, SOBase::Kind.kPosition, WireItem::Int(SOBinaries::kKind));
        wire::Put(binary, SOBase::Id.kPosition, WireItem::Int(id));
        wire::Set(binary, SOBinaries::Name, fmt::format(L"Picture {}", id));
        wire::Set(binary, SOBinaries::ThumbnailPath, Utf8ToWide(ThumbnailName(id)));
        FixtureStore::WriteRecordFile(fixture / "objects" / "Binary" / fmt::format("{}.xml", id), binary);
        bench::WriteRandomFile(fixture / "files" / ThumbnailName(id), kThumbnailBytes);
    }
}

std::vector<TarvoItem*> MakeBinaryItems()
{
    std::vector<TarvoItem*> items;
    for (int32_t id = kFirstId; id < kFirstId + kBinaries; ++id)
    {
        SOBase record(SOBinaries::kKind, nullptr, 16);
        SetIntItem(record.GetArray(), 1, id);
        SetTextItem(record.GetArray(), 9, Utf8ToWide(ThumbnailName(id)));
        items.push_back(TarvoItem::Create(record, false));
    }
    return items;
}

// How many idle ticks came, how many late by over 20 ms, and how late the latest one came.
struct TickCounts
{
    int ticks = 0;
    int late = 0;
    double worstLateMs = 0;

    void Add(const TickCounts& other)
    {
        ticks += other.ticks;
        late += other.late;
        worstLateMs = std::max(worstLateMs, other.worstLateMs);
    }
};

// The host's idle cycles on the message thread, as the runner drives them.
class IdleTicks : private juce::Timer
{
public:
    explicit IdleTicks(host::Session& session) : session_(session)
    {
        last_ = Clock::now();
        startTimer(kIdlePeriodMs);
    }
    ~IdleTicks() override { stopTimer(); }

    const TickCounts& Counts() const { return counts_; }

private:
    void timerCallback() override
    {
        const Clock::time_point now = Clock::now();
        const double late = std::chrono::duration<double, std::milli>(now - last_).count() - kIdlePeriodMs;
        counts_.Add({1, late > kLateMs ? 1 : 0, late});
        last_ = now;
        session_.GetIdleTasks().RunIdleTasks(0);
    }

    host::Session& session_;
    Clock::time_point last_;
    TickCounts counts_;
};

struct WorkerRun
{
    bool complete = false;
    double seconds = 0;
    TickCounts ticks;
};

// One run into an empty thumbnails folder: done when the last binary's thumbnail is whole (the
// worker fetches in order).
WorkerRun FetchWithWorker(host::Session& session, const std::vector<TarvoItem*>& items)
{
    const fs::path folder = WideToPath(KivraRepositorioLocal::ForCurrentUser().GetBinariesPath(true));
    std::error_code ignored;
    fs::remove_all(folder, ignored);
    const fs::path last = folder / ThumbnailName(kFirstId + kBinaries - 1);
    const auto whole = [&last]
    {
        std::error_code missing;
        return fs::file_size(last, missing) == kThumbnailBytes;
    };

    WorkerRun run;
    IdleTicks ticks(session);
    const Clock::time_point start = Clock::now();
    ThumbnailDownloader::Start(items);
    // The message loop runs as the runner's does; the end is seen within a period.
    while (!whole() && Clock::now() - start < kRunLimit)
        juce::MessageManager::getInstance()->runDispatchLoopUntil(kIdlePeriodMs);
    run.seconds = bench::Seconds(Clock::now() - start);
    ThumbnailDownloader::Stop();
    run.ticks = ticks.Counts();
    int landed = 0;
    for (const auto& entry : fs::directory_iterator(folder, ignored))
        landed += entry.file_size() == kThumbnailBytes ? 1 : 0;
    run.complete = landed == kBinaries;
    if (!run.complete)
        fmt::print("the worker fetched {} of {} thumbnails\n", landed, kBinaries);
    return run;
}

// The idle cycles alone for as long, for what the machine's load makes of them.
TickCounts IdleAlone(host::Session& session, double seconds)
{
    IdleTicks ticks(session);
    const Clock::time_point end =
        Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    while (Clock::now() < end)
        juce::MessageManager::getInstance()->runDispatchLoopUntil(kIdlePeriodMs);
    return ticks.Counts();
}

// curl once per file, one after the other; -1 when a fetch failed.
double FetchWithCurl(const fs::path& root, int port)
{
    double seconds = 0;
    for (int32_t id = kFirstId; id < kFirstId + kBinaries; ++id)
    {
        const double one = bench::CurlSeconds(fmt::format("http://127.0.0.1:{}/{}", port, ThumbnailName(id)),
                                              root / "curl.jpg", root / "curl.out");
        if (one < 0)
            return -1;
        seconds += one;
    }
    return seconds;
}
} // namespace

ThumbnailFetch::ThumbnailFetch()
    : root_(fs::temp_directory_path() / fmt::format("tarvo-views-bench-{}", ::getpid()))
{
    const fs::path fixture = root_ / "fixture";
    WriteBinaries(fixture);
    server_ = bench::StartFixtureServer(TARVO_CONTENT_SERVER, root_, {TARVO_DEMO_FIXTURE, fixture.string()});
    http_ = bench::ServeOverHttp(fixture / "files", root_ / "http.out");
}

ThumbnailFetch::~ThumbnailFetch()
{
    if (http_)
        http_->child.Stop();
    if (server_)
        server_->Stop();
    std::error_code ignored;
    fs::remove_all(root_, ignored);
}

bool ThumbnailFetch::Measure()
{
    if (!server_ || !http_)
    {
        fmt::print("could not start the servers\n");
        return false;
    }
    WorkerRun best;
    TickCounts alone;
    {
        bench::PluginSession plugin;
        const std::vector<TarvoItem*> items = MakeBinaryItems();
        for (int i = 0; i < 3; ++i)
        {
            const WorkerRun run = FetchWithWorker(plugin.Host(), items);
            if (!run.complete)
            {
                best = run;
                break;
            }
            if (i == 0 || run.seconds < best.seconds)
                best.seconds = run.seconds, best.complete = true;
            best.ticks.Add(run.ticks);
        }
        alone = IdleAlone(plugin.Host(), best.seconds);
        TarvoItem::ReleaseItems(items);
    }
    const double curl = FetchWithCurl(root_, http_->port);

    fmt::print("thumbnail worker, {} thumbnails of {} KB from tarvo-content-server: {:.3f} s (best of 3)\n",
               kBinaries, kThumbnailBytes / 1024, best.seconds);
    fmt::print("curl, the same files one by one from http.server: {:.3f} s\n", curl);
    const double ratio = curl > 0 ? best.seconds / curl : 0;
    fmt::print("worker / curl time: {:.2f} (goal: at most 2)\n", ratio);
    fmt::print("idle ticks while the worker ran: {}, {} late by over 20 ms, the latest {:.1f} ms late "
               "(goal: at most 20 ms)\n",
               best.ticks.ticks, best.ticks.late, best.ticks.worstLateMs);
    fmt::print("idle ticks alone as long: {}, {} late by over 20 ms, the latest {:.1f} ms late\n",
               alone.ticks, alone.late, alone.worstLateMs);
    return best.complete && curl > 0 && ratio <= 2 && best.ticks.late == 0;
}
