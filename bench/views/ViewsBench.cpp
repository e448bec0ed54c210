// tarvo_views_bench: what an items list of 10,000 rows costs beside parsing its query answer and
// making its items, which pictures it reads, and what the thumbnail worker's downloads cost beside curl
// (ThumbnailFetch.cpp). Prints its measurements; see bench/README.md. Needs a display (Xvfb).
//
// A query answer of 10,000 page records is parsed, each record becoming its item as it arrives (as
// the client reads an answer), then the items fill a list in table mode; the table is painted at
// ten scroll positions, then the list is switched to thumbnails and painted at ten scroll
// positions. A counting strategy tells how many pictures were read; the peak resident memory of
// the whole and of the list alone (from after the answer was written) closes the run.
#include "bench/views/ThumbnailFetch.h"

#include "ui/displays/TarvoItemDisplay.h"
#include "ui/items/TarvoItem.h"
#include "ui/views/NorlaItemsList.h"
#include "ui/views/TarvoThumbnailsPanel.h"

#include "bench/support/ResponseData.h"
#include "soap/access/SoapStreamedList.h"
#include "soap/records/NorlasItemAccess.h"
#include "soap/records/ServerObjects.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <vector>

#include <fmt/format.h>

namespace
{
using Clock = std::chrono::steady_clock;

constexpr int kPages = 10000;

double Milliseconds(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

double PeakMiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// The peak so far and, from the last reset on, the peak of what came after.
struct Peaks
{
    double writing = 0;
    double SinceStart() const { return std::max(writing, bench::PeakResidentMiB()); }
};

// Two columns and a decoded picture per tile, counting the pictures read.
class CountingDisplay : public TarvoItemDisplay
{
public:
    int GetColumnCount(int32_t) const override { return 2; }
    juce::String GetColumnTitle(int column, int32_t) const override { return column == 0 ? "Name" : "Id"; }
    juce::String GetCellText(const TarvoItem* item, int column) const override
    {
        return column == 0 ? juce::String(item->GetName().c_str()) : juce::String(item->GetId());
    }
    juce::Image GetThumbnail(TarvoItem* item) const override
    {
        ++picturesRead;
        juce::Image image(juce::Image::RGB, 120, 90, true);
        juce::Graphics(image).fillAll(
            juce::Colour(static_cast<juce::uint32>(0xff000000 | item->GetId() * 2654435761u)));
        return image;
    }
    mutable int picturesRead = 0;
};

// A query answer's data of kPages page records (object ids, the total and the objects), as the
// server sends it.
std::string WritePageAnswer()
{
    std::vector<WireItem> ids;
    std::vector<WireItem> objects;
    for (int32_t id = 1; id <= kPages; ++id)
    {
        ids.push_back(
            WireItem::Array({WireItem::Int(id), WireItem::Int(5), WireItem::Empty(), WireItem::Int(14)}));
        std::vector<WireItem> items(45, WireItem::Empty());
        items[0] = WireItem::Int(5);
        items[1] = WireItem::Int(id);
        items[16] = WireItem::Int(id);
        objects.push_back(WireItem::Array(std::move(items)));
    }
    return bench::WriteResponseData(WireItem::Array(
        {WireItem::Array(std::move(ids)), WireItem::Int(kPages), WireItem::Array(std::move(objects))}));
}

void PaintAt(juce::Viewport& viewport, NorlaItemsList& list, int steps, int pitch)
{
    for (int i = 0; i < steps; ++i)
    {
        viewport.setViewPosition(0, i * pitch);
        list.createComponentSnapshot(list.getLocalBounds());
    }
}
} // namespace

int main()
{
    ThumbnailFetch fetch;
    juce::ScopedJuceInitialiser_GUI juceUp;
    // The host has its desktop long before a list is made; making it inside the measurement would
    // time its start-up (which forks a helper on Linux) instead of the list.
    juce::Desktop::getInstance();
    CountingDisplay display;
    TarvoItemDisplay::ScopedOverride pages(5, &display);

    const std::string answer = WritePageAnswer();
    // The writer's memory is the server's part: the list is measured from here on.
    Peaks peaks{PeakMiB()};
    bench::ResetPeakResident();
    // Read as the client reads an answer: each record made into its item as it arrives.
    std::vector<TarvoItem*> items;
    items.reserve(kPages);
    Clock::duration making{};
    const SoapStreamedList records(2,
                                   [&items, &making](int, norlas__array* entry)
                                   {
                                       const Clock::time_point itemStart = Clock::now();
                                       if (const std::unique_ptr<SOBase> record = SOBase::Create(entry))
                                           if (TarvoItem* item = TarvoItem::Create(*record, false))
                                               items.push_back(item);
                                       making += Clock::now() - itemStart;
                                   });
    SoapContext context;
    bench::TextStream in(answer);
    const Clock::time_point parseStart = Clock::now();
    bench::ReadResponseData(context, in, &records);
    const Clock::time_point made = Clock::now();
    // The parse alone, and the items' making as if it came after it.
    const Clock::time_point start = made - making;

    NorlaItemsList list(5, 0, 0);
    list.setSize(800, 600);
    for (TarvoItem* item : items)
        list.AddItem(item);
    list.Refresh();
    const Clock::time_point filled = Clock::now();

    PaintAt(*list.GetTable()->getViewport(), list, 10, 20 * 900);
    const int readInTable = display.picturesRead;
    const Clock::time_point scrolled = Clock::now();

    list.SetDisplayMode(NorlaItemsList::kThumbnails);
    PaintAt(list.GetThumbnailsPanel()->GetViewport(), list, 10, 102 * 90);
    const Clock::time_point tiles = Clock::now();

    std::printf("%s", fmt::format("query answer of {} page records parsed: {:.1f} ms\n", kPages,
                                  Milliseconds(start - parseStart))
                          .c_str());
    std::printf("%s",
                fmt::format("items made from its records: {:.1f} ms\n", Milliseconds(made - start)).c_str());
    std::printf("%s",
                fmt::format("table filled and sorted: {:.1f} ms ({:.2f} x making the items, {:.2f} x parsing "
                            "the answer; goal: at most 2)\n",
                            Milliseconds(filled - made),
                            Milliseconds(filled - made) / Milliseconds(made - start),
                            Milliseconds(filled - made) / Milliseconds(start - parseStart))
                    .c_str());
    std::printf("%s", fmt::format("table painted at 10 scroll positions: {:.1f} ms, pictures read: {}\n",
                                  Milliseconds(scrolled - filled), readInTable)
                          .c_str());
    std::printf("%s",
                fmt::format("thumbnails painted at 10 scroll positions: {:.1f} ms, pictures read: {} of {}\n",
                            Milliseconds(tiles - scrolled), display.picturesRead - readInTable, kPages)
                    .c_str());
    std::printf("%s",
                fmt::format("peak resident memory: {:.1f} MiB, from after the answer was written: {:.1f} MiB "
                            "(its XML {:.1f} MiB)\n",
                            peaks.SinceStart(), bench::PeakResidentMiB(),
                            static_cast<double>(answer.size()) / (1024.0 * 1024.0))
                    .c_str());
    TarvoItem::ReleaseItems(items);
    std::fflush(stdout);

    const bool fetchMet = fetch.Measure();
    std::printf("%s",
                fmt::format("peak resident memory at the end: {:.1f} MiB\n", peaks.SinceStart()).c_str());
    return fetchMet ? 0 : 1;
}
