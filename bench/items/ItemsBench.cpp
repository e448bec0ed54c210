// tarvo_items_bench: what making items of a query answer costs beside parsing it. Prints its
// measurements; see bench/README.md.
//
// 10,000 information entities with extra properties and channels are written as the data of a
// query answer and parsed back, made into items, made again while cached (a refresh), and
// released. Two rounds, each with its peak resident memory.
#include "bench/support/BenchProcess.h"
#include "ui/items/TarvoCacheItems.h"
#include "ui/items/TarvoItem.h"

#include "bench/support/ResponseData.h"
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
    double parse = 0;
    // Records read from the answer and items made of them, first and while cached; the records'
    // share is the same in both passes, so the cache is judged by the items' share alone.
    double make = 0;
    double cached = 0;
    double makeItems = 0;
    double cachedItems = 0;
    double release = 0;
    double peakMiB = 0;
    std::size_t leftInCache = 0;
};

Round RunRound(const std::string& xml)
{
    Round round;
    SoapContext context;
    std::istringstream in(xml);
    auto start = Clock::now();
    norlas__CResponseData* response = bench::ReadResponseData(context, in);
    round.parse = Seconds(Clock::now() - start);
    round.peakMiB = ResidentMiB();

    norlas__array* objects = GetSubArray(response->mData, 2);
    std::vector<TarvoItem*> items;
    items.reserve(kEntities);
    // Returns the time spent making items, the records' reading left out.
    const auto makeAll = [&]
    {
        Clock::duration itemsTime{};
        for (int i = 0; i < ItemCount(objects); ++i)
            if (const std::unique_ptr<SOBase> record = SOBase::Create(GetSubArray(objects, i)))
            {
                const auto itemStart = Clock::now();
                TarvoItem* item = TarvoItem::Create(*record, false);
                itemsTime += Clock::now() - itemStart;
                if (item != nullptr)
                    items.push_back(item);
            }
        return Seconds(itemsTime);
    };
    start = Clock::now();
    round.makeItems = makeAll();
    round.make = Seconds(Clock::now() - start);
    round.peakMiB = std::max(round.peakMiB, ResidentMiB());

    start = Clock::now();
    round.cachedItems = makeAll();
    round.cached = Seconds(Clock::now() - start);
    round.peakMiB = std::max(round.peakMiB, ResidentMiB());

    start = Clock::now();
    TarvoItem::ReleaseItems(items);
    round.release = Seconds(Clock::now() - start);
    round.leftInCache = TarvoCacheItems::Instance().GetCount();
    return round;
}

void Print(const char* name, const Round& r)
{
    fmt::print("{}:\n", name);
    fmt::print("  parse the answer        {:8.1f} ms\n", r.parse * 1e3);
    fmt::print("  make the items          {:8.1f} ms (of it the items alone {:.1f} ms)\n", r.make * 1e3,
               r.makeItems * 1e3);
    fmt::print("  make them again cached  {:8.1f} ms (of it the items alone {:.1f} ms)\n", r.cached * 1e3,
               r.cachedItems * 1e3);
    fmt::print("  release them            {:8.1f} ms\n", r.release * 1e3);
    fmt::print("  peak resident memory    {:8.1f} MiB, items left in the cache {}\n", r.peakMiB,
               r.leftInCache);
}
} // namespace

int main()
{
    const std::string xml = WriteAnswer();
    fmt::print("Query answer of {} information entities, {:.1f} MB of XML\n", kEntities, xml.size() / 1e6);
    const Round first = RunRound(xml);
    const Round second = RunRound(xml);
    Print("first round", first);
    Print("second round", second);
    fmt::print("make / parse time: {:.2f} (goal: at most 0.5)\n", first.make / first.parse);
    fmt::print("cached / first make time: {:.2f}; the items alone: {:.2f} (goal: at most 1)\n",
               first.cached / first.make, first.cachedItems / first.makeItems);
    fmt::print("second / first round peak: {:.2f} (goal: at most 1.1)\n", second.peakMiB / first.peakMiB);
    fmt::print("cache empty after each round: {}\n",
               first.leftInCache == 0 && second.leftInCache == 0 ? "yes" : "no");
    return 0;
}
