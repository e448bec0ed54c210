// tarvo_items_bench: what making items of a query answer costs beside parsing it. Prints its
// measurements; see bench/README.md.
//
// 10,000 information entities with extra properties and channels are written as the data of a
// query answer and read back as the client reads it, each record made into its item as it arrives
// (streamed), then read again while the items are cached (each item refreshed), and the items
// released; and, for comparison, read whole and then made into items, as the client read answers
// before. Timed first in the heap the writer left, then round by round from a trimmed heap, each
// with its peak resident memory.
#include "bench/support/BenchProcess.h"
#include "ui/items/TarvoCacheItems.h"
#include "ui/items/TarvoItem.h"

#include "bench/support/ResponseData.h"
#include "soap/access/SoapStreamedList.h"
#include "soap/bindings/SoapBindings.h"
#include "soap/records/SOBase.h"
#include "tools/content-server/WireItem.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include <fmt/format.h>

namespace
{
using Clock = std::chrono::steady_clock;

constexpr int kEntities = 10000;

using bench::Seconds;

using bench::ResidentMiB;

WireItem Entity(int32_t id)
{
    std::vector<WireItem> items(38, WireItem::Empty());
    items[0] = WireItem::Int(6);
    items[1] = WireItem::Int(id);
    items[2] = WireItem::String(L"Observaciones de la entidad " + std::to_wstring(id));
    items[3] = WireItem::Int(101);
    items[4] = WireItem::Int(3);
    items[5] = WireItem::Int(0xFF8800);
    items[8] = WireItem::String(L"Entidad " + std::to_wstring(id));
    items[11] = WireItem::Int(2);
    items[14] = WireItem::String(L"Diario 2024-05-01");
    items[16] = WireItem::String(L"ana");
    items[18] = WireItem::DateTime("2024-05-01T10:30:00");
    items[19] = WireItem::DateTime("2024-04-30T09:00:00");
    items[24] = WireItem::Int(id % 40);
    items[25] =
        WireItem::Array({WireItem::Array({WireItem::Int(id % 7)}), WireItem::Array({WireItem::Int(9)})});
    std::vector<WireItem> properties;
    for (int p = 0; p < 6; ++p)
        properties.push_back(
            WireItem::Array({WireItem::Int(p), WireItem::String(L"Propiedad"), WireItem::Int(1),
                             WireItem::Bool(false), WireItem::Bool(true), WireItem::Bool(false),
                             WireItem::String(L"valor " + std::to_wstring(p)), WireItem::Empty(),
                             WireItem::Int(0), WireItem::Int(0), WireItem::Int(0), WireItem::String(L"")}));
    items[27] = WireItem::Array(std::move(properties));
    std::vector<WireItem> channels;
    for (int c = 1; c <= 3; ++c)
        channels.push_back(
            WireItem::Array({WireItem::Int(c), WireItem::String(L"Canal " + std::to_wstring(c)),
                             WireItem::Bool(c == 1), WireItem::Int(0), WireItem::Int(0)}));
    items[28] = WireItem::Array(std::move(channels));
    return WireItem::Array(std::move(items));
}

// A query answer's data: object ids, the total and the objects.
WireItem QueryAnswer()
{
    std::vector<WireItem> ids;
    std::vector<WireItem> objects;
    for (int32_t id = 1; id <= kEntities; ++id)
    {
        ids.push_back(
            WireItem::Array({WireItem::Int(id), WireItem::Int(6), WireItem::Empty(), WireItem::Int(14)}));
        objects.push_back(Entity(id));
    }
    return WireItem::Array(
        {WireItem::Array(std::move(ids)), WireItem::Int(kEntities), WireItem::Array(std::move(objects))});
}

std::string WriteAnswer()
{
    return bench::WriteResponseData(QueryAnswer());
}

struct Round
{
    // Reading the answer with the records' reading and the items' making left out; for the
    // streamed answer, both are parts of the read.
    double parse = 0;
    // Records read from the answer and items made of them, first and while cached; the records'
    // share is the same in both passes, so the cache is judged by the items' share alone.
    double make = 0;
    double cached = 0;
    double makeItems = 0;
    double cachedItems = 0;
    double release = 0;
    // Giving the answer's memory back, as the connection does when the call ends; the streamed
    // read gives each record back as it goes, in its parse time.
    double freeAnswer = 0;
    double peakMiB = 0;
    std::size_t leftInCache = 0;

    double Total() const { return parse + make + freeAnswer; }
};

// The records' reading and the items' making of one pass, timed apart.
struct Maker
{
    std::vector<TarvoItem*>& items;
    Clock::duration records{};
    Clock::duration itemsTime{};

    void Make(norlas__array* array)
    {
        const auto start = Clock::now();
        if (const std::unique_ptr<SOBase> record = SOBase::Create(array))
        {
            const auto itemStart = Clock::now();
            TarvoItem* item = TarvoItem::Create(*record, false);
            itemsTime += Clock::now() - itemStart;
            if (item != nullptr)
                items.push_back(item);
        }
        records += Clock::now() - start;
    }
};

// Measured from a heap given back to the system (the peak is then the round's own, and every page
// it touches is a new one), or in the heap as the rounds before left it (`warm`: no peak).
enum class Heap
{
    Trimmed,
    Warm
};

// As the client read an answer before: whole, then the items of its records.
Round RunWholeRound(const std::string& xml, Heap heap)
{
    Round round;
    if (heap == Heap::Trimmed)
        bench::ResetPeakResident();
    auto context = std::make_unique<SoapContext>();
    bench::TextStream in(xml);
    auto start = Clock::now();
    norlas__CResponseData* response = bench::ReadResponseData(*context, in);
    round.parse = Seconds(Clock::now() - start);

    norlas__array* objects = GetSubArray(response->mData, 2);
    std::vector<TarvoItem*> items;
    items.reserve(kEntities);
    for (double* share : {&round.makeItems, &round.cachedItems})
    {
        Maker maker{items};
        for (int i = 0; i < ItemCount(objects); ++i)
            maker.Make(GetSubArray(objects, i));
        *share = Seconds(maker.itemsTime);
        (share == &round.makeItems ? round.make : round.cached) = Seconds(maker.records);
    }
    start = Clock::now();
    context.reset();
    round.freeAnswer = Seconds(Clock::now() - start);

    start = Clock::now();
    TarvoItem::ReleaseItems(items);
    round.release = Seconds(Clock::now() - start);
    round.leftInCache = TarvoCacheItems::Instance().GetCount();
    round.peakMiB = heap == Heap::Trimmed ? bench::PeakResidentMiB() : 0;
    return round;
}

// As the client reads an answer now: each record made into its item as it arrives and freed.
// The cached pass reads the answer again while the first pass's items are held.
Round RunStreamedRound(const std::string& xml, Heap heap)
{
    Round round;
    if (heap == Heap::Trimmed)
        bench::ResetPeakResident();
    std::vector<TarvoItem*> items;
    items.reserve(2 * kEntities);
    for (double* share : {&round.makeItems, &round.cachedItems})
    {
        Maker maker{items};
        const SoapStreamedList list(2, [&maker](int, norlas__array* entry) { maker.Make(entry); });
        auto context = std::make_unique<SoapContext>();
        bench::TextStream in(xml);
        auto start = Clock::now();
        bench::ReadResponseData(*context, in, &list);
        const double read = Seconds(Clock::now() - start);
        start = Clock::now();
        context.reset();
        const double freeAnswer = Seconds(Clock::now() - start);
        *share = Seconds(maker.itemsTime);
        const bool first = share == &round.makeItems;
        (first ? round.make : round.cached) = Seconds(maker.records);
        if (first)
        {
            round.parse = read - Seconds(maker.records);
            round.freeAnswer = freeAnswer;
        }
    }

    const auto start = Clock::now();
    TarvoItem::ReleaseItems(items);
    round.release = Seconds(Clock::now() - start);
    round.leftInCache = TarvoCacheItems::Instance().GetCount();
    round.peakMiB = heap == Heap::Trimmed ? bench::PeakResidentMiB() : 0;
    return round;
}

void Print(const char* name, const Round& r, bool withPeak)
{
    fmt::print("{}:\n", name);
    fmt::print("  parse the answer        {:8.1f} ms\n", r.parse * 1e3);
    fmt::print("  make the items          {:8.1f} ms (of it the items alone {:.1f} ms)\n", r.make * 1e3,
               r.makeItems * 1e3);
    fmt::print("  make them again cached  {:8.1f} ms (of it the items alone {:.1f} ms)\n", r.cached * 1e3,
               r.cachedItems * 1e3);
    fmt::print("  free the answer         {:8.1f} ms\n", r.freeAnswer * 1e3);
    fmt::print("  release the items       {:8.1f} ms\n", r.release * 1e3);
    if (withPeak)
        fmt::print("  peak resident memory    {:8.1f} MiB, items left in the cache {}\n", r.peakMiB,
                   r.leftInCache);
}
} // namespace

int main()
{
    const std::string xml = WriteAnswer();
    const double xmlMiB = static_cast<double>(xml.size()) / (1024.0 * 1024.0);
    fmt::print("Query answer of {} information entities, {:.1f} MB of XML\n", kEntities, xml.size() / 1e6);
    // First in the heap the writer left paged in, as a client's heap is after its first answers
    // (and as this program measured before it read answers streamed): the times alone.
    // Each way twice, in turns, the faster of each: the machine's load and the heap each round
    // leaves to the next weigh as much as the way itself.
    Round warmWhole = RunWholeRound(xml, Heap::Warm);
    Round warmStreamed = RunStreamedRound(xml, Heap::Warm);
    if (const Round again = RunWholeRound(xml, Heap::Warm); again.Total() < warmWhole.Total())
        warmWhole = again;
    if (const Round again = RunStreamedRound(xml, Heap::Warm); again.Total() < warmStreamed.Total())
        warmStreamed = again;
    bench::ResetPeakResident();
    fmt::print("Resident before reading it from a trimmed heap: {:.1f} MiB\n", bench::ResidentMiB());
    const Round first = RunStreamedRound(xml, Heap::Trimmed);
    const Round second = RunStreamedRound(xml, Heap::Trimmed);
    const Round whole = RunWholeRound(xml, Heap::Trimmed);
    Print("streamed, warm heap", warmStreamed, false);
    Print("read whole, then its items, warm heap", warmWhole, false);
    Print("first round (streamed)", first, true);
    Print("second round (streamed)", second, true);
    Print("read whole, then its items", whole, true);
    fmt::print("make / parse time: {:.2f} (goal: at most 0.5)\n", first.make / first.parse);
    fmt::print("cached / first make time: {:.2f}; the items alone: {:.2f} (goal: at most 1)\n",
               first.cached / first.make, first.cachedItems / first.makeItems);
    fmt::print("second / first round peak: {:.2f} (goal: at most 1.1)\n", second.peakMiB / first.peakMiB);
    fmt::print("peak / answer: {:.2f} streamed, {:.2f} whole (goal: at most 3)\n", first.peakMiB / xmlMiB,
               whole.peakMiB / xmlMiB);
    fmt::print("streamed / whole time of parsing, making and freeing the answer: {:.2f} warm, {:.2f} trimmed "
               "(goal: at most 1.1)\n",
               warmStreamed.Total() / warmWhole.Total(), first.Total() / whole.Total());
    const bool empty = warmStreamed.leftInCache == 0 && warmWhole.leftInCache == 0 &&
                       first.leftInCache == 0 && second.leftInCache == 0 && whole.leftInCache == 0;
    fmt::print("cache empty after each round: {}\n", empty ? "yes" : "no");
    return 0;
}
